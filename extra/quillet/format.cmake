# The GoZ file format, its reader and writer, and the log messages of the GoZ servers.
add_library(quillet_format STATIC
    ${CMAKE_CURRENT_LIST_DIR}/goz_format.cpp
    ${CMAKE_CURRENT_LIST_DIR}/goz_parser.cpp
    ${CMAKE_CURRENT_LIST_DIR}/goz_writer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/log_message.cpp)
target_link_libraries(quillet_format PUBLIC hq_io hq_object)
