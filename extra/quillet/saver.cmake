# The GoZ saver server: writes the first selected mesh item of a scene, with the image maps of its
# materials, as a GoZ file.
add_library(quillet_saver STATIC ${CMAKE_CURRENT_LIST_DIR}/goz_saver.cpp
                          ${CMAKE_CURRENT_LIST_DIR}/goz_polygroups.cpp)
target_link_libraries(quillet_saver PUBLIC hq_saver quillet_format hq_io hq_object)
