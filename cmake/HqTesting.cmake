# Test programs. Natively each GoogleTest case is its own CTest test; in the Windows build a whole
# program is one CTest test, since every process started under Wine costs about a second.

set(HQ_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources (Debian's googletest package)")
# Every build compiles GoogleTest from the same sources, so all builds test with the same flags.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(${HQ_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
include(GoogleTest)

# hq_add_test(NAME SOURCES src... [LIBS lib...] [LABELS label...])
# A build may be made for one kind of test alone (the ThreadSanitizer build runs only the tests
# labelled "tsan"); the other test programs then stay out of the default build and out of CTest,
# but remain targets, so that their folders may still set properties on them.
set(HQ_ONLY_LABEL "" CACHE STRING "Build only the test programs that carry this label")

function(hq_add_test name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  if(HQ_ONLY_LABEL AND NOT HQ_ONLY_LABEL IN_LIST arg_LABELS)
    add_executable(${name} EXCLUDE_FROM_ALL ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gmock GTest::gtest_main)
    return()
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gmock GTest::gtest_main)
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    if(arg_LABELS)
      set_tests_properties(${name} PROPERTIES LABELS "${arg_LABELS}")
    endif()
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS "${arg_LABELS}")
  endif()
endfunction()

# hq_add_full_disk_test(NAME): the program's full-disk cases (their names hold "FullDisk") run
# against a file-size limit of 16 KiB. Natively each case sets the limit itself; a Windows program
# cannot, so in the Windows build one more CTest test runs those cases under Wine with the limit
# set from outside (scripts/file-size-limit.sh).
function(hq_add_full_disk_test name)
  if(NOT CMAKE_CROSSCOMPILING OR NOT TEST ${name})
    return()
  endif()
  add_test(NAME ${name}_full_disk
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/file-size-limit.sh 16384
                   ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${name}> --gtest_brief=1
                   --gtest_filter=*FullDisk*)
  # Both runs name their files after the same test cases in the one temporary folder of Windows, so
  # one would truncate or remove the other's files if they ran at the same time.
  set_tests_properties(${name} ${name}_full_disk PROPERTIES RESOURCE_LOCK ${name}_files)
endfunction()
