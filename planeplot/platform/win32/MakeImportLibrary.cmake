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

file(STRINGS ${DEF} def_lines)
set(library "")
set(decorated "")
set(in_exports FALSE)
foreach(line IN LISTS def_lines)
  string(STRIP "${line}" line)
  if(line MATCHES "^LIBRARY[ \t]+(.+)$")
    set(library "${CMAKE_MATCH_1}")
  elseif(line STREQUAL "EXPORTS")
    set(in_exports TRUE)
  elseif(in_exports AND NOT line STREQUAL "" AND NOT line MATCHES "^;")
    if(NOT symbols MATCHES " T _${line}(@[0-9]+)\n")
      message(FATAL_ERROR "${ARCHIVE} defines no stdcall symbol for ${line}")
    endif()
    string(APPEND decorated "    ${line}${CMAKE_MATCH_1}\n")
  endif()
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
