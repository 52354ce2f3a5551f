# plot_add_dll(<name> CORE <core target> DEF <file.def> DESCRIPTION <text>
#              SOURCES <real layer sources...> SYSTEM_LIBRARIES <lib...>)
# One DLL of the project, built the same way for both libraries and both
# architectures: the whole core archive linked in (nothing in the real layer
# refers to the exports, so the .def file alone decides what is published),
# the version resource and PE image version from the project version, and,
# with mingw-w64, the import library and the export and import check.
#
# The DLL may import the system DLLs of its SYSTEM_LIBRARIES and what the
# statically linked C and C++ runtime needs (kernel32.dll, msvcrt.dll):
# each DLL's own list, so that Planeplot.dll importing d3d11.dll fails too.

set(PLOT_RUNTIME_IMPORTS kernel32.dll msvcrt.dll)
set(PLOT_DLL_SCRIPTS ${CMAKE_CURRENT_LIST_DIR})

# x86 names a __stdcall function _Name@N; x64 has one calling convention and
# no decoration. Every step that reads or writes symbol names asks this.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(PLOT_STDCALL_DECORATION ON)
else()
  set(PLOT_STDCALL_DECORATION OFF)
endif()

function(plot_add_dll name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "CORE;DEF;DESCRIPTION" "SOURCES;SYSTEM_LIBRARIES")
  foreach(required CORE DEF DESCRIPTION SOURCES)
    if(NOT arg_${required})
      message(FATAL_ERROR "plot_add_dll(${name}): ${required} is missing")
    endif()
  endforeach()

  set(PLOT_RC_NAME ${name})
  set(PLOT_RC_DESCRIPTION "${arg_DESCRIPTION}")
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
  configure_file(${PLOT_DLL_SCRIPTS}/Version.rc.in ${rc} @ONLY)

  add_library(${name} SHARED ${arg_SOURCES} ${arg_DEF} ${rc})
  # VERSION gives the PE image version (major.minor) with either toolchain.
  set_target_properties(${name} PROPERTIES
    OUTPUT_NAME ${name}
    PREFIX ""
    VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
  target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${arg_CORE}>" ${arg_SYSTEM_LIBRARIES})

  if(MINGW)
    # The plain .def names resolve to the core's symbols (on x86 the
    # decorated _Name@N, through the fixup) and --kill-at publishes them
    # plain; then the import library is replaced by one that callers can
    # link against (cmake/MakeImportLibrary.cmake).
    target_link_options(${name} PRIVATE -Wl,--kill-at)
    if(PLOT_STDCALL_DECORATION)
      target_link_options(${name} PRIVATE -Wl,--enable-stdcall-fixup)
    endif()
    foreach(tool CMAKE_NM CMAKE_DLLTOOL)
      if(NOT ${tool})
        message(FATAL_ERROR "${tool} not found: the mingw-w64 binutils are needed for the import library")
      endif()
    endforeach()
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND}
        -DNM=${CMAKE_NM}
        -DDLLTOOL=${CMAKE_DLLTOOL}
        -DARCHIVE=$<TARGET_FILE:${arg_CORE}>
        -DDEF=${arg_DEF}
        -DSTDCALL=${PLOT_STDCALL_DECORATION}
        -DOUT=$<TARGET_LINKER_FILE:${name}>
        -P ${PLOT_DLL_SCRIPTS}/MakeImportLibrary.cmake
      VERBATIM)
  endif()

  if(PLOT_BUILD_TESTS AND CMAKE_CROSSCOMPILING)
    if(NOT CMAKE_OBJDUMP)
      message(FATAL_ERROR "objdump of the mingw-w64 binutils not found: the export check needs it")
    endif()
    set(allowed ${PLOT_RUNTIME_IMPORTS})
    foreach(library IN LISTS arg_SYSTEM_LIBRARIES)
      list(APPEND allowed ${library}.dll)
    endforeach()
    string(TOLOWER ${name} stem)
    add_test(NAME ${stem}_dll_exports
      COMMAND ${CMAKE_COMMAND}
        -DDLL=$<TARGET_FILE:${name}>
        -DDEF=${arg_DEF}
        -DOBJDUMP=${CMAKE_OBJDUMP}
        "-DALLOWED=${allowed}"
        -P ${PLOT_DLL_SCRIPTS}/CheckDllExports.cmake)
  endif()
endfunction()

# plot_check_export_table(<name> TABLE <Exports.inl> DEF <file.def>)
# The table of exports that the programs loading a DLL at run time are built
# from (the Wine hosts, the demo, the benchmarks) is checked against the
# .def file in every build (cmake/CheckExportTable.cmake), so that an export
# added to one and not the other fails the build. With the tests, ctest also
# shows that the check refuses a table with an export too few or too many.
function(plot_check_export_table name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TABLE;DEF" "")
  foreach(required TABLE DEF)
    if(NOT arg_${required})
      message(FATAL_ERROR "plot_check_export_table(${name}): ${required} is missing")
    endif()
  endforeach()
  set(script ${PLOT_DLL_SCRIPTS}/CheckExportTable.cmake)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}_export_table.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DTABLE=${arg_TABLE} -DDEF=${arg_DEF} -DSTAMP=${stamp} -P ${script}
    DEPENDS ${arg_TABLE} ${arg_DEF} ${script} ${PLOT_DLL_SCRIPTS}/DefFile.cmake
    COMMENT "Checking the export table ${arg_TABLE} against ${arg_DEF}"
    VERBATIM)
  add_custom_target(${name}_export_table ALL DEPENDS ${stamp})

  if(PLOT_BUILD_TESTS)
    # The doctored tables are written at configure time, from the table as it
    # is then; a change to it configures again.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${arg_TABLE} ${arg_DEF})
    include(${PLOT_DLL_SCRIPTS}/DefFile.cmake)
    plot_read_def(${arg_DEF} library names)
    string(REGEX REPLACE "\\.[dD][lL][lL]$" "" stem "${library}")
    file(READ ${arg_TABLE} table)
    file(STRINGS ${arg_TABLE} entries REGEX "^[A-Z]+_EXPORT\\(")
    list(GET entries 0 first)
    string(REGEX REPLACE "\\(.*" "(NotAnExport)" foreign "${first}")
    string(REGEX REPLACE "^[A-Z]+_EXPORT\\(([A-Za-z0-9_]+)\\).*" "\\1" dropped "${first}")
    string(REPLACE "${first}\n" "" fewer "${table}")
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${name}_export_table)
    file(WRITE ${dir}/one_too_few.inl "${fewer}")
    file(WRITE ${dir}/one_too_many.inl "${table}${foreign}\n")
    # Each must be refused, and for the reason planted (the message comes
    # before the error that ends the script).
    set(one_too_few_says "not in the table: ${stem}_${dropped}\n(.|\n)*export table: does not match")
    set(one_too_many_says "not in [^:]*: ${stem}_NotAnExport\n(.|\n)*export table: does not match")
    foreach(variant one_too_few one_too_many)
      add_test(NAME ${name}_export_table_refuses_${variant}
        COMMAND ${CMAKE_COMMAND} -DTABLE=${dir}/${variant}.inl -DDEF=${arg_DEF} -P ${script})
      set_tests_properties(${name}_export_table_refuses_${variant} PROPERTIES
        PASS_REGULAR_EXPRESSION "${${variant}_says}")
    endforeach()
  endif()
endfunction()

# plot_dll_beside(<program> <DLL target>...)
# The one way a DLL of the project reaches a program that loads it by name
# (or links its import library): copied into the folder of the current
# directory's programs, again whenever it is relinked, before the program is
# built. The programs of one folder share one copy.
function(plot_dll_beside program)
  get_target_property(own ${program} RUNTIME_OUTPUT_DIRECTORY)
  if(own OR CMAKE_RUNTIME_OUTPUT_DIRECTORY)
    message(FATAL_ERROR "plot_dll_beside(${program}): the program must be built in its directory's binary folder")
  endif()
  file(RELATIVE_PATH where ${PROJECT_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR})
  foreach(library IN LISTS ARGN)
    string(MAKE_C_IDENTIFIER "${library}_dll_in_${where}" copier)
    if(NOT TARGET ${copier})
      set(copy ${CMAKE_CURRENT_BINARY_DIR}/${library}.dll)
      add_custom_command(OUTPUT ${copy}
        COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${library}> ${copy}
        DEPENDS ${library}
        VERBATIM)
      add_custom_target(${copier} DEPENDS ${copy})
    endif()
    add_dependencies(${program} ${copier})
  endforeach()
endfunction()
