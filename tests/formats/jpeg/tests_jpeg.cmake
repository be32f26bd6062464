# Tests of the JPEG reader; fixtures are encoded in the tests with libjpeg.
find_package(JPEG REQUIRED)
find_package(PNG REQUIRED)
list(APPEND OX_FORMATS_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/jpeg_reader_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jpeg_exif_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jpeg_corpus_test.cpp
)
cmake_language(DEFER CALL target_link_libraries test_formats PRIVATE PNG::PNG JPEG::JPEG)
