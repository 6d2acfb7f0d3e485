# Tests of the GoZ loader, through the stand-in host.
hq_add_test(goz_loader_test
            SOURCES ${CMAKE_CURRENT_LIST_DIR}/goz_loader_test.cpp
                    ${CMAKE_CURRENT_LIST_DIR}/goz_loader_build_test.cpp
                    ${CMAKE_CURRENT_LIST_DIR}/goz_loader_golden_test.cpp
                    ${CMAKE_CURRENT_LIST_DIR}/goz_loader_foreign_test.cpp
                    ${CMAKE_CURRENT_LIST_DIR}/goz_loader_calls_test.cpp
                    ${CMAKE_CURRENT_LIST_DIR}/goz_loader_paint_test.cpp
            LIBS quillet_loader hq_loader_testing)
target_compile_definitions(goz_loader_test
                           PRIVATE HQ_LOADER_DATA="${CMAKE_CURRENT_LIST_DIR}/data/loader")
hq_add_test(goz_loader_robustness_test
            SOURCES ${CMAKE_CURRENT_LIST_DIR}/goz_loader_prefix_test.cpp
                    ${CMAKE_CURRENT_LIST_DIR}/goz_loader_fault_test.cpp
            LIBS quillet_loader hq_loader_testing)
