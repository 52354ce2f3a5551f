# Run with cmake -P by ctest: the DLL exports exactly the plain names of its
# .def file and imports nothing but system DLLs.
#   -DOBJDUMP=<objdump> -DDLL=<Spaceplot.dll> -DDEF=<spaceplot.def>

cmake_minimum_required(VERSION 3.20)

execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${DLL} failed (${rc})")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/DefFile.cmake)
def_exports(${DEF} expected)

# objdump's name pointer table: a header line, then "\t[  12] Name" lines.
string(REPLACE ";" "," dump "${dump}")
string(REPLACE "\n" ";" dump_lines "${dump}")
set(exported "")
set(in_table FALSE)
foreach(line IN LISTS dump_lines)
  if(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
    set(in_table TRUE)
  elseif(in_table AND line MATCHES "^[ \t]+\\[ *[0-9]+\\] (.+)$")
    list(APPEND exported "${CMAKE_MATCH_1}")
  else()
    set(in_table FALSE)
  endif()
endforeach()

list(SORT expected)
list(SORT exported)
list(LENGTH expected expected_count)
list(LENGTH exported exported_count)
if(NOT expected STREQUAL exported)
  message(FATAL_ERROR "exports differ from ${DEF}\n  expected (${expected_count}): ${expected}\n  exported (${exported_count}): ${exported}")
endif()
message(STATUS "${exported_count} exports, exactly those of the .def file")

# Imports: only DLLs that every Windows system has.
set(system_dlls kernel32.dll user32.dll gdi32.dll d3d11.dll dxgi.dll msvcrt.dll advapi32.dll)
set(bad "")
set(seen "")
foreach(line IN LISTS dump_lines)
  if(line MATCHES "DLL Name: *([^ ]+)")
    set(name ${CMAKE_MATCH_1})
    string(TOLOWER "${name}" lower)
    list(APPEND seen ${name})
    if(NOT lower IN_LIST system_dlls AND NOT lower MATCHES "^api-ms-win-")
      list(APPEND bad ${name})
    endif()
  endif()
endforeach()
if(bad)
  message(FATAL_ERROR "imports of non-system DLLs: ${bad} (all imports: ${seen})")
endif()
message(STATUS "imports: ${seen}")
