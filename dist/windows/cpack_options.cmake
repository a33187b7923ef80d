# SPDX-License-Identifier: GPL-3.0-or-later
# Per-generator CPack settings for Windows: the installer has its own file name,
# and it has report files (the extension, its ProgID) open with the program;
# the portable zip registers nothing.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_OHM_SETUP_FILE_NAME}")
  set(CPACK_NSIS_OHM_REPORT_EXTENSION .ohmbrel)
  set(CPACK_NSIS_OHM_REPORT_PROGID Ohmbrel.Report)
endif()
