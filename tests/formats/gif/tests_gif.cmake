# Tests of the GIF reader (fixtures built in code by gif_builder.h); the
# corpus test decodes reference PNGs with libpng; giflib, a peer linked into
# the tests only, writes files for the reader to decode.
find_package(PNG REQUIRED)
find_package(GIF REQUIRED)
list(APPEND OX_FORMATS_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/gif_lzw_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gif_reader_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gif_compose_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gif_frame_sequence_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gif_corpus_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gif_startup_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gif_giflib_test.cpp
)
# The test target is created after every tests_*.cmake has been read.
cmake_language(DEFER CALL target_link_libraries test_formats PRIVATE PNG::PNG GIF::GIF)
