# Tests of the JPEG writer; files are read back with libjpeg.
list(APPEND OX_FORMATS_TESTS ${CMAKE_CURRENT_LIST_DIR}/jpeg_writer_test.cpp)
