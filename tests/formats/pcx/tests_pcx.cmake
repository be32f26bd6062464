# Tests of the PCX and DCX reader (fixtures from pcx/pcx_builder.h); the
# corpus test decodes reference PNGs with libpng.
find_package(PNG REQUIRED)
list(APPEND OX_FORMATS_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/pcx_reader_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pcx_plane_decoder_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pcx_plane_interleave_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dcx_reader_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pcx_corpus_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pcx_pipeline_test.cpp
)
# The test target is created after every tests_*.cmake has been read.
cmake_language(DEFER CALL target_link_libraries test_formats PRIVATE PNG::PNG)
