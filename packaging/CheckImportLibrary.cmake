# cmake -DNM=<nm> -DDEF=<.def> -DSTDCALL=<ON|OFF> -DMINGW_LIBRARY=<lib.dll.a> -DMSVC_LIBRARY=<Name.lib>
#       -P CheckImportLibrary.cmake
# Fails unless each import library defines, for every export of the .def file,
# the symbol a caller of the header references (x86: the decorated _Name@N;
# x64: the plain name) with its import pointer and nothing more, and, on x86,
# unless every member of the MSVC one is marked safe for SAFESEH.
cmake_minimum_required(VERSION 3.20)

include(${CMAKE_CURRENT_LIST_DIR}/../cmake/DefFile.cmake)
plot_read_def(${DEF} dll exports)
list(LENGTH exports expected)

set(problems "")
foreach(library IN ITEMS ${MINGW_LIBRARY} ${MSVC_LIBRARY})
  execute_process(COMMAND ${NM} -g --defined-only ${library} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    string(APPEND problems "\n  ${NM} ${library} failed")
    continue()
  endif()
  foreach(name IN LISTS exports)
    plot_symbol_pattern(${STDCALL} ${name} pattern)
    if(STDCALL)
      set(pointer "__imp__${name}@[0-9]+")
    else()
      set(pointer "__imp_${name}")
    endif()
    if(NOT symbols MATCHES " T ${pattern}\n" OR NOT symbols MATCHES " I ${pointer}\n")
      string(APPEND problems "\n  ${library}: no symbol ${pattern} with its pointer ${pointer}")
    endif()
  endforeach()
  string(REGEX MATCHALL " T [A-Za-z0-9_@]+\n" defined "${symbols}")
  list(LENGTH defined found)
  if(NOT found EQUAL expected)
    string(APPEND problems "\n  ${library}: ${found} function symbols for ${expected} exports")
  endif()
endforeach()

set(members 0)
if(STDCALL)
  execute_process(COMMAND ${NM} -A ${MSVC_LIBRARY} OUTPUT_VARIABLE all RESULT_VARIABLE rc)
  string(REGEX MATCHALL "[^\n:]+:[^\n:]+:" owners "${all}")
  list(REMOVE_DUPLICATES owners)
  string(REGEX MATCHALL "[^\n:]+:[^\n:]+: *[0-9a-f]+ a @feat\\.00\n" marked "${all}")
  list(LENGTH owners members)
  list(LENGTH marked safe)
  if(members EQUAL 0 OR NOT safe EQUAL members)
    string(APPEND problems "\n  ${MSVC_LIBRARY}: ${safe} of ${members} members marked safe for SAFESEH")
  endif()
endif()

if(problems)
  message(FATAL_ERROR "${problems}")
endif()
message(STATUS "${expected} exports by the names callers reference; ${members} MSVC members marked safe for SAFESEH")
