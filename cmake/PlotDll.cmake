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
