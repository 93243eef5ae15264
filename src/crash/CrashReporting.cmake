# The one way a program takes the crash-report facility:
#
#   brenvik_add_crash_reporting(TARGET my_program [FINAL name] [OPTIONS file.ini]
#                               [DIALOGS] [CAPTURE_ONLY | DEBUG_INFO_ONLY])
#
# links the facility (interception with the throw wrapper, report, log,
# dialogs, mail and screenshot), embeds the program's debug information and
# the report options into its data block and, with DIALOGS, compiles the
# facility's dialog templates into it. The block is written after a first
# link, so the program built is bin/<TARGET>.exe (target <TARGET>_cldata), or
# bin/<FINAL>.exe when FINAL is given. OPTIONS names a report-options file
# relative to the calling folder (src/crash/options/CrashOptionsFile.h).
# CAPTURE_ONLY links only the interception and the report, for programs
# without a user interface (web hosts, services); DEBUG_INFO_ONLY links
# nothing, for programs that link one part of the facility themselves.
# The same function serves Brenvik's own tree and, from the installed package
# (find_package(BrenvikCrash)), any other project; both name the libraries
# Brenvik::<name>. The facility needs debug information and frame pointers in
# the program's code whatever its build type, and a static runtime (a shared
# libstdc++ throws where the wrapper cannot see), so the call sets them on the target.
if(NOT DEFINED BRENVIK_CRASH_DIALOGS_RC)
  set(BRENVIK_CRASH_DIALOGS_RC ${CMAKE_CURRENT_LIST_DIR}/dialog/CrashDialogs.rc)
endif()

function(brenvik_add_crash_reporting)
  cmake_parse_arguments(arg "DIALOGS;CAPTURE_ONLY;DEBUG_INFO_ONLY" "TARGET;FINAL;OPTIONS" "" ${ARGN})
  if(arg_CAPTURE_ONLY)
    target_link_libraries(${arg_TARGET} PRIVATE Brenvik::intercept)
  elseif(NOT arg_DEBUG_INFO_ONLY)
    target_link_libraries(${arg_TARGET} PRIVATE Brenvik::crash_delivery)
  endif()
  target_compile_options(${arg_TARGET} PRIVATE -g -fno-omit-frame-pointer)
  target_link_options(${arg_TARGET} PRIVATE -static -static-libgcc -static-libstdc++)
  if(arg_DIALOGS)
    target_sources(${arg_TARGET} PRIVATE ${BRENVIK_CRASH_DIALOGS_RC})
  endif()
  set(embed TARGET ${arg_TARGET})
  if(arg_FINAL)
    list(APPEND embed FINAL ${arg_FINAL})
  endif()
  if(arg_OPTIONS)
    get_filename_component(options ${arg_OPTIONS} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND embed OPTIONS ${options})
  endif()
  brenvik_embed_cldata(${embed})
endfunction()
