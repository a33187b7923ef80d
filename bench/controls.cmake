# SPDX-License-Identifier: GPL-3.0-or-later
# Reads the texts and positions of Ohmbrel's controls (data only) from its
# control tables, so that the reference window holds the same widgets with the
# same texts, and the press measurement knows where page 1's button and result
# fields are drawn.

function(_ohm_px twips out) # twips to logical pixels, rounded as the window does
  math(EXPR px "(${twips} + 7) / 15")
  set(${out} ${px} PARENT_SCOPE)
endfunction()

function(_ohm_escape text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(ohmbrel_reference_controls source header geometry)
  set(window "${source}/src/shell/calc_window.cpp")
  file(GLOB blocks "${source}/src/blocks/*_block.cpp")
  if(NOT EXISTS "${window}" OR NOT blocks)
    message(FATAL_ERROR "no control tables under ${source}/src (set OHMBREL_SOURCE_DIR)")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${window}" ${blocks})

  # The window: client size, page container, page captions, the credit line.
  file(READ "${window}" text)
  string(REGEX MATCH "kClientWidth = ([0-9]+)" _ "${text}")
  set(client_w "${CMAKE_MATCH_1}")
  string(REGEX MATCH "kClientHeight = ([0-9]+)" _ "${text}")
  set(client_h "${CMAKE_MATCH_1}")
  string(REGEX MATCH "kContainer\\{\"[^\"]*\", ControlKind::[A-Za-z]+, \"[^\"]*\", ([0-9]+), ([0-9]+), ([0-9]+), ([0-9]+)\\}" _ "${text}")
  set(container "${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}, ${CMAKE_MATCH_3}, ${CMAKE_MATCH_4}")
  set(container_left "${CMAKE_MATCH_1}")
  set(container_top "${CMAKE_MATCH_2}")
  string(REGEX MATCH "kCredit\\{\"[^\"]*\", ControlKind::Label, \"([^\";]*)\", ([0-9]+), ([0-9]+), ([0-9]+), ([0-9]+)\\}" _ "${text}")
  _ohm_escape("${CMAKE_MATCH_1}" credit_text)
  set(credit "{'L', -1, \"${credit_text}\", ${CMAKE_MATCH_2}, ${CMAKE_MATCH_3}, ${CMAKE_MATCH_4}, ${CMAKE_MATCH_5}}")

  # The pages: their captions in tab order, and the blocks on each.
  set(pages_file "${source}/src/blocks/pages.cpp")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${pages_file}")
  file(READ "${pages_file}" pages_text)
  string(REGEX MATCH "kPages\\[\\] = \\{([^;]*)\\};" _ "${pages_text}")
  string(REGEX MATCHALL "\\{\"[^\"]*\", k[A-Za-z]+\\}" page_rows "${CMAKE_MATCH_1}")
  set(captions "")
  set(page_index 0)
  foreach(row IN LISTS page_rows)
    string(REGEX MATCH "^\\{(\"[^\"]*\"), (k[A-Za-z]+)\\}$" _ "${row}")
    list(APPEND captions "${CMAKE_MATCH_1}")
    string(REGEX MATCH "${CMAKE_MATCH_2}\\[\\] = \\{([^}]*)\\}" _ "${pages_text}")
    string(REGEX MATCHALL "&[A-Za-z]+Block" on_page "${CMAKE_MATCH_1}")
    foreach(block IN LISTS on_page)
      string(SUBSTRING "${block}" 1 -1 block)
      set(_ohm_page_of_${block} ${page_index})
    endforeach()
    math(EXPR page_index "${page_index} + 1")
  endforeach()
  list(JOIN captions ", " captions)
  if(NOT client_w OR NOT client_h OR NOT container_left OR NOT credit_text OR NOT captions)
    message(FATAL_ERROR "could not read the window's size, container and credit from ${window} or the page captions from ${pages_file}")
  endif()

  # The blocks: every control of every table, with the page its block is on.
  set(rows "")
  set(labels 1) # the credit line
  set(fields 0)
  set(buttons 0)
  set(radios 0)
  list(SORT blocks)
  foreach(file IN LISTS blocks)
    file(READ "${file}" text)
    string(REGEX MATCH "const Block ([A-Za-z]+)\\{" _ "${text}")
    set(page "${_ohm_page_of_${CMAKE_MATCH_1}}")
    if(page STREQUAL "")
      message(FATAL_ERROR "no Block definition on a page of ${pages_file} in ${file}")
    endif()
    string(REGEX MATCHALL
      "\\{\"[A-Za-z]+[0-9]*\", K::[A-Za-z]+, \"[^\";]*\", [0-9]+, [0-9]+, [0-9]+, [0-9]+(, R::[A-Za-z]+)?\\}"
      defs "${text}")
    get_filename_component(block_name "${file}" NAME_WE)
    foreach(def IN LISTS defs)
      string(REGEX MATCH
        "^\\{\"([A-Za-z]+[0-9]*)\", K::([A-Za-z]+), \"([^\";]*)\", ([0-9]+), ([0-9]+), ([0-9]+), ([0-9]+)(, R::([A-Za-z]+))?\\}$"
        _ "${def}")
      set(name "${CMAKE_MATCH_1}")
      set(kind "${CMAKE_MATCH_2}")
      _ohm_escape("${CMAKE_MATCH_3}" ctext)
      set(l "${CMAKE_MATCH_4}")
      set(t "${CMAKE_MATCH_5}")
      set(w "${CMAKE_MATCH_6}")
      set(h "${CMAKE_MATCH_7}")
      set(role "${CMAKE_MATCH_9}")
      if(kind STREQUAL "Label")
        set(k "L")
        math(EXPR labels "${labels} + 1")
      elseif(kind STREQUAL "TextField")
        set(k "T")
        math(EXPR fields "${fields} + 1")
      elseif(kind STREQUAL "Button")
        set(k "B")
        math(EXPR buttons "${buttons} + 1")
      elseif(kind STREQUAL "RadioButton")
        set(k "R")
        math(EXPR radios "${radios} + 1")
      else()
        message(FATAL_ERROR "unknown control kind ${kind} in ${file}")
      endif()
      string(APPEND rows "    {'${k}', ${page}, \"${ctext}\", ${l}, ${t}, ${w}, ${h}},\n")

      # Page 1's lighting block: where its button, first input and results are.
      if(block_name STREQUAL "room_illumination_block")
        math(EXPR x "${l} + ${container_left}")
        math(EXPR y "${t} + ${container_top}")
        _ohm_px(${x} px)
        _ohm_px(${y} py)
        _ohm_px(${w} pw)
        _ohm_px(${h} ph)
        if(k STREQUAL "B")
          string(APPEND press "button ${px} ${py} ${pw} ${ph} ${name}\n")
        elseif(k STREQUAL "T" AND role STREQUAL "" AND NOT edit_found)
          string(APPEND press "edit ${px} ${py} ${pw} ${ph} ${name}\n")
          set(edit_found TRUE)
        elseif(k STREQUAL "T" AND NOT role STREQUAL "")
          string(APPEND press "result ${px} ${py} ${pw} ${ph} ${name}\n")
        endif()
      endif()
    endforeach()
  endforeach()

  file(WRITE "${header}.tmp"
"// Generated by bench/controls.cmake from Ohmbrel's control tables: data only.
#pragma once

namespace ref {

struct Control {
    char kind; // L label, T text field, B push button, R radio button
    int page;  // -1: on the window itself
    const char* text;
    int left, top, width, height; // twips
};

constexpr int kClientWidth = ${client_w};
constexpr int kClientHeight = ${client_h};
constexpr int kContainer[4] = {${container}};
constexpr const char* kPageCaptions[] = {${captions}};
constexpr Control kCredit = ${credit};
constexpr Control kControls[] = {
${rows}};

constexpr int kLabels = ${labels}, kFields = ${fields}, kButtons = ${buttons}, kRadios = ${radios};

} // namespace ref
")
  file(COPY_FILE "${header}.tmp" "${header}" ONLY_IF_DIFFERENT)
  file(WRITE "${geometry}" "${press}")
  message(STATUS "reference window: ${labels} labels, ${fields} text fields, ${buttons} push buttons, ${radios} radio buttons")
endfunction()
