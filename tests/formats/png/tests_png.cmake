# Tests of the PNG reader; fixtures are written in the tests with libpng's
# writer (support/png_builder.h), references decoded with libpng too.
find_package(PNG REQUIRED)
list(APPEND OX_FORMATS_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/png_layout_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_metadata_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_reader_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_damage_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_chunk_bomb_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_corpus_test.cpp
)
# The test target is created after every tests_*.cmake has been read.
cmake_language(DEFER CALL target_link_libraries test_formats PRIVATE PNG::PNG)
