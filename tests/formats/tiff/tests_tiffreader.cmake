# Tests of the TIFF reader (fixtures built with support/tiff_builder.h and
# the fax and codec encoders); the corpus test decodes reference PNGs with
# libpng.
find_package(PNG REQUIRED)
list(APPEND OX_FORMATS_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tiff_ojpeg_tables_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tiff_reader_bilevel_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tiff_reader_corpus_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tiff_reader_planar_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tiff_reader_plan_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tiff_reader_samples_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tiff_reader_structure_test.cpp
)
cmake_language(DEFER CALL target_link_libraries test_formats PRIVATE PNG::PNG)
