# cmake -DTABLE=<Exports.inl> -DDEF=<file.def> [-DSTAMP=<file>] -P CheckExportTable.cmake
# Fails unless the table of exports the host programs are built from names
# exactly the exports of the .def file: one line <STEM>_EXPORT(<name>) for
# each export <Stem>_<name>, Stem the LIBRARY name without ".dll", and
# nothing else but comments and blank lines. Touches STAMP when they agree.
cmake_minimum_required(VERSION 3.20)

foreach(var TABLE DEF)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/DefFile.cmake)
plot_read_def(${DEF} library expected)
string(REGEX REPLACE "\\.[dD][lL][lL]$" "" stem "${library}")
string(TOUPPER "${stem}" macro)

file(STRINGS ${TABLE} lines)
set(listed "")
set(failed FALSE)
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  if(line MATCHES "^${macro}_EXPORT\\(([A-Za-z_][A-Za-z0-9_]*)\\)$")
    list(APPEND listed "${stem}_${CMAKE_MATCH_1}")
  elseif(NOT line STREQUAL "" AND NOT line MATCHES "^//")
    set(failed TRUE)
    message("${TABLE}: not an entry ${macro}_EXPORT(<name>): '${line}'")
  endif()
endforeach()

set(twice ${listed})
list(REMOVE_DUPLICATES twice)
if(NOT twice STREQUAL listed)
  set(failed TRUE)
  message("${TABLE}: an export is listed more than once")
endif()

plot_names_apart("${expected}" "${listed}" missing extra)
if(missing OR extra)
  set(failed TRUE)
  message("in ${DEF}, not in the table: ${missing}")
  message("in the table, not in ${DEF}: ${extra}")
endif()

if(failed)
  message("export table: does not match")
  message(FATAL_ERROR "${TABLE} does not list the exports of ${DEF}")
endif()
if(DEFINED STAMP)
  file(TOUCH ${STAMP})
endif()
