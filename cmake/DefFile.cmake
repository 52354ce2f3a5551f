# plot_read_def(<file.def> <library-var> <names-var>): the LIBRARY name and
# the names listed under EXPORTS of a module-definition file, in file order.
# Included by every script that reads a .def file.
function(plot_read_def def library_var names_var)
  file(STRINGS ${def} lines)
  set(library "")
  set(names "")
  set(in_exports FALSE)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line MATCHES "^LIBRARY[ \t]+(.+)$")
      set(library "${CMAKE_MATCH_1}")
    elseif(line STREQUAL "EXPORTS")
      set(in_exports TRUE)
    elseif(in_exports AND line MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
      list(APPEND names "${line}")
    elseif(in_exports AND NOT line STREQUAL "" AND NOT line MATCHES "^;")
      message(FATAL_ERROR "${def}: not a plain export name: '${line}'")
    endif()
  endforeach()
  if(library STREQUAL "" OR names STREQUAL "")
    message(FATAL_ERROR "${def} has no LIBRARY line or no EXPORTS")
  endif()
  set(${library_var} "${library}" PARENT_SCOPE)
  set(${names_var} "${names}" PARENT_SCOPE)
endfunction()

# plot_symbol_pattern(<stdcall ON|OFF> <name> <out-var>): the regular expression
# (one group: the symbol name as a .def file spells it) of an exported
# function's symbol in nm output. On x86 a __stdcall function is _Name@N, N
# the bytes of its arguments; x64 has one calling convention and no
# decoration at all, so the symbol is the plain name.
function(plot_symbol_pattern stdcall name out_var)
  if(stdcall)
    set(${out_var} "_(${name}@[0-9]+)" PARENT_SCOPE)
  else()
    set(${out_var} "(${name})" PARENT_SCOPE)
  endif()
endfunction()

# plot_names_apart(<expected> <found> <missing-var> <extra-var>): of two lists
# of names (each passed quoted), those expected but not found and those found
# but not expected. Shared by the scripts that hold a list against a .def file.
function(plot_names_apart expected found missing_var extra_var)
  set(missing ${expected})
  set(extra ${found})
  if(found)
    list(REMOVE_ITEM missing ${found})
  endif()
  if(expected)
    list(REMOVE_ITEM extra ${expected})
  endif()
  set(${missing_var} "${missing}" PARENT_SCOPE)
  set(${extra_var} "${extra}" PARENT_SCOPE)
endfunction()
