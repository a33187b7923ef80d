# SPDX-License-Identifier: GPL-3.0-or-later
# Install step: copies the DLLs that ohmbrel.exe, its plugins and modules import, found in
# OHM_DIRS (Qt for Windows and the compiler's runtime), with their own imports,
# beside the program. Imports found nowhere there are Windows' own DLLs.
# Set before this runs: OHM_PROGRAM, OHM_DIRS, OHM_OBJDUMP, OHM_STRIP, OHM_WORK (a scratch folder).
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
# Every DLL installed so far is walked too: the plugins and the program's own
# modules loaded at run time (printing).
file(GLOB_RECURSE modules "${root}/*.dll")
# Windows names DLLs in any case and CMake looks for them in lower case: look in a
# folder of lower-case links to the DLLs of OHM_DIRS, and install what they point to.
set(names "${OHM_WORK}/dll-names")
file(REMOVE_RECURSE "${names}")
file(MAKE_DIRECTORY "${names}")
foreach(dir IN LISTS OHM_DIRS)
  file(GLOB dlls "${dir}/*.dll")
  foreach(dll IN LISTS dlls)
    get_filename_component(name "${dll}" NAME)
    string(TOLOWER "${name}" name)
    if(EXISTS "${names}/${name}")
      message(FATAL_ERROR "${name} is in more than one of ${OHM_DIRS}")
    endif()
    file(CREATE_LINK "${dll}" "${names}/${name}" SYMBOLIC)
  endforeach()
endforeach()

set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND "${OHM_OBJDUMP}")
file(GET_RUNTIME_DEPENDENCIES
  EXECUTABLES "${root}/${OHM_PROGRAM}"
  MODULES ${modules}
  DIRECTORIES "${names}"
  RESOLVED_DEPENDENCIES_VAR found
  UNRESOLVED_DEPENDENCIES_VAR system
  CONFLICTING_DEPENDENCIES_PREFIX conflict)
if(conflict_FILENAMES)
  message(FATAL_ERROR "DLLs found in more than one place: ${conflict_FILENAMES}")
endif()
if(NOT found)
  message(FATAL_ERROR "no DLL of Qt or the runtime found for ${OHM_PROGRAM}")
endif()
set(files)
foreach(link IN LISTS found)
  file(REAL_PATH "${link}" file)
  list(APPEND files "${file}")
endforeach()
list(SORT files)
file(INSTALL ${files} DESTINATION "${root}")
list(SORT system)
message(STATUS "Windows' own DLLs, not copied: ${system}")

# Debian's mingw runtime DLLs keep their debugging sections and Qt's DLLs their
# symbol tables: the package carries neither (libstdc++ alone goes from 23 MB to 2).
file(GLOB_RECURSE programs "${root}/*.dll" "${root}/*.exe")
execute_process(COMMAND "${OHM_STRIP}" --strip-unneeded ${programs} RESULT_VARIABLE stripped)
if(NOT stripped EQUAL 0)
  message(FATAL_ERROR "${OHM_STRIP} failed on the installed DLLs")
endif()
