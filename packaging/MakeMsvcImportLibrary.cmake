# cmake -DNM=<nm> -DAR=<ar> -DOBJCOPY=<objcopy> -DDLLTOOL=<dlltool> -DIMPORTS=<MinGW import library>
#       -DDEF=<plain .def> -DSTDCALL=<ON|OFF> -DOUT=<Name.lib> -P MakeMsvcImportLibrary.cmake
# Writes the import library for MSVC callers from the MinGW one, which maps
# each symbol a caller references onto the plain export: on x86 the decorated
# _Name@N (STDCALL ON), on x64 the plain name. dlltool writes the same mapping
# under clean member names. On x86 every member is then marked safe for
# SAFESEH images (the @feat.00 symbol), which the x86 MSVC linker demands of
# every object it links into an image with a safe exception handler table;
# x64 has no SAFESEH (its unwinding is table-based), so nothing is marked.
cmake_minimum_required(VERSION 3.20)

foreach(var NM AR OBJCOPY DLLTOOL IMPORTS DEF STDCALL OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

execute_process(COMMAND ${NM} -g --defined-only ${IMPORTS} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} ${IMPORTS} failed")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/DefFile.cmake)
plot_read_def(${DEF} dll names)
set(text "LIBRARY ${dll}\nEXPORTS\n")
foreach(name IN LISTS names)
  plot_symbol_pattern(${STDCALL} ${name} pattern)
  if(NOT symbols MATCHES " T ${pattern}\n")
    message(FATAL_ERROR "${IMPORTS} has no symbol ${pattern} for the export ${name}")
  endif()
  string(APPEND text "    ${CMAKE_MATCH_1}\n")
endforeach()

get_filename_component(out_dir ${OUT} DIRECTORY)
get_filename_component(out_name ${OUT} NAME)
get_filename_component(stem ${OUT} NAME_WE)
set(work ${out_dir}/${stem}-msvc)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
file(WRITE ${work}/${stem}.def "${text}")

# Run inside the work folder: dlltool names its members after the output path.
execute_process(COMMAND ${DLLTOOL} --kill-at --def ${stem}.def --dllname ${dll} --output-lib ${out_name}
  WORKING_DIRECTORY ${work} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${DLLTOOL} failed: ${err}")
endif()
if(NOT STDCALL)
  file(REMOVE ${OUT})
  file(RENAME ${work}/${out_name} ${OUT})
  file(REMOVE_RECURSE ${work})
  return()
endif()

execute_process(COMMAND ${AR} t ${out_name} WORKING_DIRECTORY ${work} OUTPUT_VARIABLE members RESULT_VARIABLE rc)
string(REGEX REPLACE "\n$" "" members "${members}")
string(REPLACE "\n" ";" members "${members}")
file(MAKE_DIRECTORY ${work}/members)
execute_process(COMMAND ${AR} x ../${out_name} WORKING_DIRECTORY ${work}/members RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${AR} x ${out_name} failed")
endif()
foreach(member IN LISTS members)
  execute_process(COMMAND ${OBJCOPY} --add-symbol @feat.00=1,local ${member}
    WORKING_DIRECTORY ${work}/members RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${OBJCOPY} ${member} failed: ${err}")
  endif()
endforeach()
file(REMOVE ${OUT})
execute_process(COMMAND ${AR} rcs ${OUT} ${members} WORKING_DIRECTORY ${work}/members RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${AR} rcs ${OUT} failed")
endif()
file(REMOVE_RECURSE ${work})
