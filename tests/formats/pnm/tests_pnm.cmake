# Tests of the PNM and WBMP readers (fixtures from support/pnm_builder.h);
# the corpus test decodes reference PNGs with libpng.
find_package(PNG REQUIRED)
list(APPEND OX_FORMATS_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/pnm_token_reader_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pnm_reader_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wbmp_reader_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pnm_corpus_test.cpp
)
# The test target is created after every tests_*.cmake has been read.
cmake_language(DEFER CALL target_link_libraries test_formats PRIVATE PNG::PNG)
