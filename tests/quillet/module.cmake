# Tests of the plug-in module: its classes linked directly, the library loaded the way Tesk loads
# it (with a fault-injecting twin for the registration's out-of-memory path), the end-to-end
# load and save through the loaded library, and the export lists of the built libraries.
set(HQ_MODULE_TESTING_DIR ${CMAKE_SOURCE_DIR}/tests/host_module)

# quillet_fault.hq: the module's own code plus test hooks: the server table's growth made to
# fail, and a module object handed out before any _IHqModule_Create. Both it and the support
# library are built when a test program in the build needs them.
add_library(quillet_fault MODULE EXCLUDE_FROM_ALL $<TARGET_OBJECTS:quillet_module_objects>
            ${HQ_MODULE_TESTING_DIR}/quillet_fault/fault_hook.cpp)
target_link_libraries(quillet_fault PRIVATE quillet_loader quillet_saver hq_object)
set_target_properties(quillet_fault PROPERTIES PREFIX "" OUTPUT_NAME quillet_fault SUFFIX ".hq")
hq_module_export_list(quillet_fault ${HQ_MODULE_TESTING_DIR}/quillet_fault/quillet_fault.def
                      ${HQ_MODULE_TESTING_DIR}/quillet_fault/quillet_fault.map)

add_library(hq_module_testing STATIC EXCLUDE_FROM_ALL ${HQ_MODULE_TESTING_DIR}/module_testing.cpp)
target_link_libraries(hq_module_testing PUBLIC hq_host_module hq_io_testing PRIVATE GTest::gtest)
target_compile_definitions(hq_module_testing PRIVATE
                           HQ_QUILLET_MODULE="$<TARGET_FILE:quillet>"
                           HQ_QUILLET_FAULT_MODULE="$<TARGET_FILE:quillet_fault>")
add_dependencies(hq_module_testing quillet quillet_fault)

hq_add_test(quillet_module_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/module_test.cpp
            LIBS quillet_module_objects hq_host)
hq_add_test(quillet_module_loaded_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/module_loaded_test.cpp
            LIBS hq_module_testing)
hq_add_test(quillet_module_end_to_end_test
            SOURCES ${CMAKE_CURRENT_LIST_DIR}/module_end_to_end_test.cpp LIBS hq_module_testing)
hq_add_test(quillet_module_threads_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/module_threads_test.cpp
            LIBS hq_module_testing LABELS tsan)

# Each library exports _IHqModule_Create and nothing else (nm -D natively, objdump -p for a DLL).
# A build for one label alone (the ThreadSanitizer build) has no such tests.
if(NOT HQ_ONLY_LABEL)
  if(WIN32)
    find_program(HQ_OBJDUMP NAMES x86_64-w64-mingw32-objdump REQUIRED)
    set(export_tool ${HQ_OBJDUMP})
  else()
    find_program(HQ_NM NAMES nm REQUIRED)
    set(export_tool ${HQ_NM})
  endif()
  add_test(NAME quillet_module_exports
           COMMAND ${CMAKE_COMMAND} -DMODULE=$<TARGET_FILE:quillet> -DTOOL=${export_tool}
                   -DEXPECTED=_IHqModule_Create -P ${HQ_MODULE_TESTING_DIR}/check_module_exports.cmake)
  # The twin's list is built the same way and holds its test hooks besides.
  add_test(NAME quillet_fault_module_exports
           COMMAND ${CMAKE_COMMAND} -DMODULE=$<TARGET_FILE:quillet_fault> -DTOOL=${export_tool}
                   "-DEXPECTED=_IHqModule_Create\;_HqTest_FailServerTableGrowth\;_HqTest_SpawnModuleObject"
                   -P ${HQ_MODULE_TESTING_DIR}/check_module_exports.cmake)
endif()
