# The mesh preview: rasteriser, fitting, shading, wireframe, and the PNG it writes.
hq_add_test(hqhost_preview_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/preview_test.cpp
            LIBS hq_host_preview hq_host_model hq_stb hq_io_testing)
hq_add_full_disk_test(hqhost_preview_test)
