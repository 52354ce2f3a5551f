# Included by the cmake -P scripts that read spaceplot.def.

# def_exports(<def file> <out list> [<out LIBRARY line>]): the names listed
# after EXPORTS, one a line, in the order of the file.
function(def_exports def out_names)
  file(STRINGS ${def} lines)
  set(names "")
  set(library "")
  set(in_exports FALSE)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line MATCHES "^LIBRARY ")
      set(library "${line}")
    elseif(line STREQUAL "EXPORTS")
      set(in_exports TRUE)
    elseif(in_exports AND line MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
      list(APPEND names ${line})
    endif()
  endforeach()
  set(${out_names} ${names} PARENT_SCOPE)
  if(ARGC GREATER 2)
    set(${ARGV2} "${library}" PARENT_SCOPE)
  endif()
endfunction()
