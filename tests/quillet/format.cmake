# Tests of the GoZ file format, its reader and writer, and the log messages.
hq_add_test(goz_format_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/goz_format_test.cpp
            LIBS quillet_format hq_io_testing)
hq_add_test(goz_parser_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/goz_parser_test.cpp
            LIBS quillet_format hq_io_testing)
hq_add_test(goz_writer_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/goz_writer_test.cpp
            LIBS quillet_format hq_io_testing)
hq_add_test(log_message_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/log_message_test.cpp
            LIBS quillet_format hq_host)
