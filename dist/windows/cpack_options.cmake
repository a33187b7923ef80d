# SPDX-License-Identifier: GPL-3.0-or-later
# Per-generator CPack settings for Windows: the installer has its own file name.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_OHM_SETUP_FILE_NAME}")
endif()
