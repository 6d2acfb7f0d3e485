# cmake -DPROGRAM=<exe> -DOBJDUMP=<objdump> -P check_windows_program.cmake
# A program that ships alone: of the Windows GUI subsystem, and importing only DLLs that every
# Windows installation has (no mingw runtime beside it).
cmake_minimum_required(VERSION 3.25)
set(system_dlls kernel32.dll user32.dll shell32.dll msvcrt.dll advapi32.dll gdi32.dll ntdll.dll)

execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${PROGRAM} failed: ${status}")
endif()
if(NOT headers MATCHES "Subsystem[ \t]+00000002[ \t]+\\(Windows GUI\\)")
  message(FATAL_ERROR "${PROGRAM} is not a program of the Windows GUI subsystem")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
foreach(line IN LISTS imports)
  string(REGEX REPLACE "DLL Name: " "" dll "${line}")
  string(STRIP "${dll}" dll)
  string(TOLOWER "${dll}" lower)
  if(NOT lower IN_LIST system_dlls)
    message(FATAL_ERROR "${PROGRAM} needs ${dll}, which is no system DLL")
  endif()
  message(STATUS "imports ${dll}")
endforeach()
