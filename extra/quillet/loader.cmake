# The GoZ loader server: reads a GoZ file block by block and builds a mesh item with its UV map,
# a material group and image-map layers in the host scene.
add_library(quillet_loader STATIC ${CMAKE_CURRENT_LIST_DIR}/goz_loader.cpp)
target_link_libraries(quillet_loader PUBLIC hq_loader quillet_format hq_io hq_object)
