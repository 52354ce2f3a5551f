# cmake -DNM=<nm> -DAR=<ar> -DOBJCOPY=<objcopy> -DDLLTOOL=<dlltool> -DIMPORTS=<MinGW import library>
#       -DDEF=<plain .def> -DOUT=<Name.lib> -P MakeMsvcImportLibrary.cmake
# Writes the import library for MSVC callers. The decorated names and their
# argument sizes come from the MinGW import library (which maps each _Name@N
# onto the plain export); dlltool writes the same mapping under clean member
# names, and every member is then marked safe for SAFESEH images (the
# @feat.00 symbol), which the x86 MSVC linker demands of every object it
# links into an image with a safe exception handler table.
cmake_minimum_required(VERSION 3.20)

execute_process(COMMAND ${NM} -g --defined-only ${IMPORTS} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} ${IMPORTS} failed")
endif()
file(STRINGS ${DEF} def_lines REGEX "^LIBRARY")
string(REGEX REPLACE "^LIBRARY[ \t]+" "" dll "${def_lines}")
string(REGEX MATCHALL " T _[A-Za-z0-9_]+@[0-9]+\n" decorated "${symbols}")
if(NOT decorated)
  message(FATAL_ERROR "${IMPORTS} holds no decorated __stdcall symbols")
endif()
set(text "LIBRARY ${dll}\nEXPORTS\n")
foreach(entry IN LISTS decorated)
  string(REGEX REPLACE "^ T _([A-Za-z0-9_]+@[0-9]+)\n$" "\\1" name "${entry}")
  string(APPEND text "    ${name}\n")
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
