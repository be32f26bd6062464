# Tests of the BMP writer.
list(APPEND OX_FORMATS_TESTS ${CMAKE_CURRENT_LIST_DIR}/bmp_writer_test.cpp)
