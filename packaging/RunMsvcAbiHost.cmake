# cmake -DCLANG=<clang> -DLLD_LINK=<lld-link> -DMACHINE=<x86|x64> -DSOURCE=<host.c> -DINCLUDE=<dir>
#       -DLIBRARIES=<a.lib;b.lib> -DDLLS=<a.dll;b.dll> -DWORK=<dir> -DRUN=<wine-run.sh> -P RunMsvcAbiHost.cmake
# Compiles the host for the MSVC ABI of MACHINE (i686- or x86_64-pc-windows-msvc),
# links it with lld-link and the MSVC import libraries only (no C runtime),
# and runs it under the Wine of that architecture.
cmake_minimum_required(VERSION 3.20)
if(MACHINE STREQUAL "x86")
  set(triple i686-pc-windows-msvc)
elseif(MACHINE STREQUAL "x64")
  set(triple x86_64-pc-windows-msvc)
else()
  message(FATAL_ERROR "MACHINE must be x86 or x64, not '${MACHINE}'")
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CLANG} --target=${triple} -ffreestanding -fno-builtin -fno-stack-protector
                        -Wall -Wextra -Werror -I${INCLUDE} -c ${SOURCE} -o ${WORK}/host.obj
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "compiling ${SOURCE} for the MSVC ABI failed")
endif()
execute_process(COMMAND ${LLD_LINK} /nologo /entry:start /subsystem:console /machine:${MACHINE} /nodefaultlib /out:${WORK}/msvc_abi_host.exe
                        ${WORK}/host.obj ${LIBRARIES}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "linking against the MSVC import libraries failed")
endif()
file(COPY ${DLLS} DESTINATION ${WORK})
execute_process(COMMAND ${RUN} ${WORK}/msvc_abi_host.exe RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the MSVC-ABI host failed at call ${rc}")
endif()
message(STATUS "the MSVC-ABI host linked every export and ran")
