# Tests of the PNG writer: what libpng reads back, and round trips through
# our reader.
list(APPEND OX_FORMATS_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/png_writer_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/png_decode.cpp
)
