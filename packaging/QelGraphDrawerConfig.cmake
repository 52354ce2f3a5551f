# Package configuration of the Planeplot (2D) and Spaceplot (3D) drawers.
#
#   find_package(QelGraphDrawer 1 REQUIRED)
#   target_link_libraries(my_host PRIVATE QelGraphDrawer::Planeplot QelGraphDrawer::Spaceplot)
#
# Each imported target carries the DLL, its import library (the MSVC or the
# MinGW one, by the compiler in use) and the include folder, so that
# `#include <planeplot/planeplot.h>` works. The DLLs must sit next to the host
# executable at run time; $<TARGET_RUNTIME_DLLS:my_host> lists them for a copy.
get_filename_component(_qgd_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)

# The package holds Windows DLLs: a build for another system would otherwise
# take it and fail much later, at the first #include <windows.h>.
if(NOT WIN32)
  file(GLOB _qgd_toolchain "${_qgd_prefix}/toolchain/*.cmake")
  set(QelGraphDrawer_FOUND FALSE)
  string(CONCAT QelGraphDrawer_NOT_FOUND_MESSAGE
    "QelGraphDrawer in ${_qgd_prefix} holds Windows DLLs, and this build is for ${CMAKE_SYSTEM_NAME}: "
    "build the host for Windows, with MSVC or with a MinGW cross-compiler")
  if(_qgd_toolchain)
    string(APPEND QelGraphDrawer_NOT_FOUND_MESSAGE " (--toolchain ${_qgd_toolchain})")
  endif()
  unset(_qgd_toolchain)
  unset(_qgd_prefix)
  return()
endif()

set(QelGraphDrawer_FOUND TRUE)
foreach(_qgd_library Planeplot Spaceplot)
  if(MSVC)
    set(_qgd_implib "${_qgd_prefix}/lib/${_qgd_library}.lib")
  else()
    set(_qgd_implib "${_qgd_prefix}/lib/lib${_qgd_library}.dll.a")
  endif()
  set(_qgd_dll "${_qgd_prefix}/bin/${_qgd_library}.dll")
  if(NOT EXISTS "${_qgd_dll}" OR NOT EXISTS "${_qgd_implib}")
    set(QelGraphDrawer_FOUND FALSE)
    set(QelGraphDrawer_NOT_FOUND_MESSAGE "missing ${_qgd_dll} or ${_qgd_implib}")
    break()
  endif()
  if(NOT TARGET QelGraphDrawer::${_qgd_library})
    add_library(QelGraphDrawer::${_qgd_library} SHARED IMPORTED)
    set_target_properties(QelGraphDrawer::${_qgd_library} PROPERTIES
      IMPORTED_LOCATION "${_qgd_dll}"
      IMPORTED_IMPLIB "${_qgd_implib}"
      INTERFACE_INCLUDE_DIRECTORIES "${_qgd_prefix}/include")
  endif()
endforeach()

unset(_qgd_library)
unset(_qgd_implib)
unset(_qgd_dll)
unset(_qgd_prefix)
