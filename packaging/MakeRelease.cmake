# cmake -DBUILD=<configured and built MinGW build folder> -DOUT=<folder> -P MakeRelease.cmake
# Writes <OUT>/QelGraphDrawer-<version>-<win32|win64>.zip: the installed tree
# of the build (see packaging/CMakeLists.txt) with stripped DLLs, each with
# its debug information in <name>.dll.debug beside it, linked by
# .gnu_debuglink so that a debugger finds it.
cmake_minimum_required(VERSION 3.20)

foreach(var BUILD OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
include(${BUILD}/release-settings.cmake)
foreach(tool RELEASE_OBJCOPY RELEASE_STRIP)
  if(NOT ${tool})
    message(FATAL_ERROR "${BUILD} has no ${tool}: a release is made from a MinGW build")
  endif()
endforeach()

set(work ${BUILD}/release)
set(stage ${work}/${RELEASE_NAME})
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${stage}
  OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install ${BUILD} failed")
endif()

function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${stage}/bin RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed: ${err}")
  endif()
endfunction()

foreach(dll Planeplot.dll Spaceplot.dll)
  run(${RELEASE_OBJCOPY} --only-keep-debug ${dll} ${dll}.debug)
  run(${RELEASE_STRIP} --strip-all ${dll})
  # Run next to the debug file: the link keeps its name and checksum.
  run(${RELEASE_OBJCOPY} --add-gnu-debuglink=${dll}.debug ${dll})
endforeach()

file(MAKE_DIRECTORY ${OUT})
set(zip ${OUT}/${RELEASE_NAME}.zip)
file(REMOVE ${zip})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip ${RELEASE_NAME}
  WORKING_DIRECTORY ${work} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "writing ${zip} failed")
endif()
message(STATUS "${zip}")
