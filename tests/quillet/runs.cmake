# Tests of the parts that make large meshes fast: the GoZ loader over blocks that span several
# read runs, and the saver's point index map. The binary reader's run reads are tested with the
# reader, in tests/io.
hq_add_test(goz_loader_runs_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/goz_loader_runs_test.cpp
            LIBS quillet_loader hq_loader_testing)
hq_add_test(goz_point_index_map_test
            SOURCES ${CMAKE_CURRENT_LIST_DIR}/point_index_map_test.cpp LIBS quillet_saver)
