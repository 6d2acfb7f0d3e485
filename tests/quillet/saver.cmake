# Tests of the GoZ saver: byte-exact files from scenes of the stand-in host, the host calls of a
# save in order, and the round trip through the GoZ loader.
hq_add_test(goz_saver_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/goz_saver_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/goz_saver_calls_test.cpp
            LIBS quillet_saver hq_saver_testing)
target_compile_definitions(goz_saver_test PRIVATE HQ_SAVER_DATA="${CMAKE_CURRENT_LIST_DIR}/data")
hq_add_full_disk_test(goz_saver_test)
hq_add_test(goz_polygroups_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/goz_polygroups_test.cpp
            LIBS quillet_saver)
hq_add_test(goz_saver_roundtrip_test
            SOURCES ${CMAKE_CURRENT_LIST_DIR}/goz_saver_roundtrip_test.cpp
            LIBS quillet_saver quillet_loader hq_saver_testing hq_loader_testing)
target_compile_definitions(goz_saver_roundtrip_test
                           PRIVATE HQ_LOADER_DATA="${CMAKE_CURRENT_LIST_DIR}/data/loader")
