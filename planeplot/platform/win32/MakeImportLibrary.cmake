# cmake -DNM=<nm> -DDLLTOOL=<dlltool> -DARCHIVE=<core.a> -DDEF=<plain.def> -DOUT=<lib.dll.a> -P MakeImportLibrary.cmake
# The DLL publishes plain names, but a C caller of a stdcall function links
# against the decorated symbol (_Name@8). This writes an import
# library whose decorated symbols import the plain names, taking each
# argument size from the symbol the core actually defines.
cmake_minimum_required(VERSION 3.20)

foreach(var NM DLLTOOL ARCHIVE DEF OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

execute_process(COMMAND ${NM} -g --defined-only ${ARCHIVE}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} ${ARCHIVE} failed: ${err}")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/DefExports.cmake)
read_def_exports(${DEF} library names)
set(decorated "")
foreach(name IN LISTS names)
  if(NOT symbols MATCHES " T _${name}(@[0-9]+)\n")
    message(FATAL_ERROR "${ARCHIVE} defines no stdcall symbol for ${name}")
  endif()
  string(APPEND decorated "    ${name}${CMAKE_MATCH_1}\n")
endforeach()

get_filename_component(out_dir ${OUT} DIRECTORY)
get_filename_component(stem ${library} NAME_WE)
set(decorated_def ${out_dir}/${stem}-decorated.def)
file(WRITE ${decorated_def} "LIBRARY ${library}\nEXPORTS\n${decorated}")
execute_process(COMMAND ${DLLTOOL} --kill-at --def ${decorated_def} --dllname ${library} --output-lib ${OUT}
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${DLLTOOL} failed: ${err}")
endif()
