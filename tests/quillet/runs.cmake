# Tests of the parts that make large meshes fast: the GoZ loader over blocks that span several
# read runs, and the saver's point index map. The binary reader's run reads are tested with the
# reader, in tests/io.
if(TARGET hq_loader_testing AND TARGET quillet_loader)
  hq_add_test(goz_loader_runs_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/goz_loader_runs_test.cpp
              LIBS quillet_loader hq_loader_testing)
endif()
if(TARGET quillet_saver)
  hq_add_test(goz_point_index_map_test
              SOURCES ${CMAKE_CURRENT_LIST_DIR}/point_index_map_test.cpp LIBS quillet_saver)
endif()
