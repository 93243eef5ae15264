# cmake --install of the Windows build: the crash-report facility as a CMake
# package any MinGW project takes with find_package(BrenvikCrash) and one
# brenvik_add_crash_reporting call (docs/crash-reporting.md):
#   lib/libbrenvik_*.a                       the facility's libraries and src/base
#   include/brenvik/{base,crash}/...         their headers, the dialog templates and pictures
#   bin/brenvik-cldata                       the debug-information tool, a program of the build machine
#   lib/cmake/BrenvikCrash/                  the package files, the targets Brenvik::*, the function
include(CMakePackageConfigHelpers)
set(package_dir lib/cmake/BrenvikCrash)

install(TARGETS ${crash_libraries} EXPORT BrenvikCrashTargets ARCHIVE DESTINATION lib)
install(EXPORT BrenvikCrashTargets NAMESPACE Brenvik:: DESTINATION ${package_dir})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/base/ DESTINATION include/brenvik/base FILES_MATCHING PATTERN "*.h")
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/ DESTINATION include/brenvik/crash
  FILES_MATCHING PATTERN "*.h" PATTERN "*.rc" PATTERN "*.bmp")
install(PROGRAMS ${BRENVIK_CLDATA_TOOL} DESTINATION bin RENAME brenvik-cldata)

set(BRENVIK_INSTALLED_TOOL bin/brenvik-cldata)
set(BRENVIK_INSTALLED_DIALOGS_RC include/brenvik/crash/dialog/CrashDialogs.rc)
configure_package_config_file(BrenvikCrashConfig.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/BrenvikCrashConfig.cmake
  INSTALL_DESTINATION ${package_dir} PATH_VARS BRENVIK_INSTALLED_TOOL BRENVIK_INSTALLED_DIALOGS_RC)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/BrenvikCrashConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES
  ${CMAKE_CURRENT_BINARY_DIR}/BrenvikCrashConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/BrenvikCrashConfigVersion.cmake
  ${CMAKE_CURRENT_SOURCE_DIR}/CrashReporting.cmake
  ${PROJECT_SOURCE_DIR}/tools/cldata/CldataEmbed.cmake
  DESTINATION ${package_dir})
