# Run with cmake -P after the DLL is linked: rewrites the import library so
# that it resolves the names a __stdcall caller references (_Name@N) to the
# undecorated exports. The one ld writes alongside --kill-at carries only the
# undecorated names, which no caller of the header refers to.
#   -DNM=<nm> -DDLLTOOL=<dlltool> -DCORE=<core archive> -DDEF=<.def> -DOUTPUT=<import library>

cmake_minimum_required(VERSION 3.20)

execute_process(COMMAND ${NM} -g --defined-only ${CORE} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} ${CORE} failed (${rc})")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/DefFile.cmake)
def_exports(${DEF} names library)
set(text "${library}\nEXPORTS\n")
foreach(name IN LISTS names)
  if(NOT symbols MATCHES " T _${name}@([0-9]+)\n")
    message(FATAL_ERROR "${CORE} defines no __stdcall ${name}")
  endif()
  string(APPEND text "    ${name}@${CMAKE_MATCH_1}\n")
endforeach()

get_filename_component(dir ${OUTPUT} DIRECTORY)
set(decorated ${dir}/decorated.def)
file(WRITE ${decorated} "${text}")
execute_process(COMMAND ${DLLTOOL} -k -d ${decorated} -l ${OUTPUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${DLLTOOL} failed (${rc})")
endif()
