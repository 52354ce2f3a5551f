# cmake -DNM=<nm> -DDLLTOOL=<dlltool> -DARCHIVE=<core.a> -DDEF=<plain.def> -DSTDCALL=<ON|OFF>
#       -DOUT=<lib.dll.a> -P MakeImportLibrary.cmake
# The MinGW import library of a DLL that publishes plain names. On x86 a C
# caller of a __stdcall function references the decorated symbol (_Name@8),
# and the linker's own import library (written along --kill-at) offers only
# plain symbols: this one maps each decorated symbol onto the plain export,
# taking the argument size from the symbol the core actually defines. On x64
# (STDCALL OFF) the symbols are the plain names; the library is written the
# same way, from the same check that the core defines every export.
cmake_minimum_required(VERSION 3.20)

foreach(var NM DLLTOOL ARCHIVE DEF STDCALL OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

execute_process(COMMAND ${NM} -g --defined-only ${ARCHIVE}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} ${ARCHIVE} failed: ${err}")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/DefFile.cmake)
plot_read_def(${DEF} library names)
set(entries "")
foreach(name IN LISTS names)
  plot_symbol_pattern(${STDCALL} ${name} pattern)
  if(NOT symbols MATCHES " T ${pattern}\n")
    message(FATAL_ERROR "${ARCHIVE} defines no symbol ${pattern} for the export ${name}")
  endif()
  string(APPEND entries "    ${CMAKE_MATCH_1}\n")
endforeach()

get_filename_component(out_dir ${OUT} DIRECTORY)
get_filename_component(stem ${library} NAME_WE)
set(symbol_def ${out_dir}/${stem}-symbols.def)
file(WRITE ${symbol_def} "LIBRARY ${library}\nEXPORTS\n${entries}")
execute_process(COMMAND ${DLLTOOL} --kill-at --def ${symbol_def} --dllname ${library} --output-lib ${OUT}
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${DLLTOOL} failed: ${err}")
endif()
