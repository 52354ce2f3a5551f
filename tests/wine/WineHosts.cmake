# plot_add_wine_host(<program>
#                    SOURCES <file>...
#                    [DLLS <Planeplot|Spaceplot>...]  loaded by name: copied beside the program
#                    [LIBRARIES <library>...]         linked besides user32 and gdi32
#                    [TEST <name>]                    the ctest name; default <program> less "_test"
#                    [TIMEOUT <seconds>]              default 300
#                    [LAUNCHER <command>...]          runs the program instead of the emulator
#                    [CHILD_MODES <auto|copy|direct>...]  the same test again per mode, the
#                                                 host's windows WS_CHILD (--child=<mode>)
#                    [RUN_SERIAL])
# One Win32 host of the real DLLs: its executable, built after the DLLs it
# loads and with them in its folder (plot_dll_beside), and its ctest test,
# run in that folder under Wine (the toolchain's emulator gives each run a
# display of its own, scripts/wine-run.sh) and failed by any "FAILED" line.
#   plot_add_wine_host(planeplot_view_test SOURCES planeplot_view_test.cpp
#                      DLLS Planeplot LIBRARIES planeplot_wine_host TIMEOUT 300)
include_guard(GLOBAL)

function(plot_add_wine_host program)
  cmake_parse_arguments(PARSE_ARGV 1 arg "RUN_SERIAL" "TEST;TIMEOUT" "SOURCES;DLLS;LIBRARIES;LAUNCHER;CHILD_MODES")
  if(NOT arg_SOURCES)
    message(FATAL_ERROR "plot_add_wine_host(${program}): SOURCES is missing")
  endif()
  if(NOT arg_TEST)
    string(REGEX REPLACE "_test$" "" arg_TEST ${program})
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 300)
  endif()

  add_executable(${program} ${arg_SOURCES})
  target_include_directories(${program} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${program} PRIVATE ${arg_LIBRARIES} user32 gdi32)
  if(arg_DLLS)
    plot_dll_beside(${program} ${arg_DLLS})
  endif()

  if(arg_LAUNCHER)
    set(command ${arg_LAUNCHER} $<TARGET_FILE:${program}>)
  else()
    set(command ${program})
  endif()
  add_test(NAME ${arg_TEST} COMMAND ${command} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${arg_TEST} PROPERTIES FAIL_REGULAR_EXPRESSION "FAILED" TIMEOUT ${arg_TIMEOUT})
  if(arg_RUN_SERIAL)
    set_tests_properties(${arg_TEST} PROPERTIES RUN_SERIAL TRUE)
  endif()
  foreach(mode IN LISTS arg_CHILD_MODES)
    add_test(NAME ${arg_TEST}_child_${mode} COMMAND ${command} --child=${mode}
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${arg_TEST}_child_${mode} PROPERTIES FAIL_REGULAR_EXPRESSION "FAILED" TIMEOUT ${arg_TIMEOUT})
    if(arg_RUN_SERIAL)
      set_tests_properties(${arg_TEST}_child_${mode} PROPERTIES RUN_SERIAL TRUE)
    endif()
  endforeach()
endfunction()
