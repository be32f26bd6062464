# Tests of the TIFF writer and its encoders. Files we write are also read
# with libtiff, a peer linked into the test binary only.
find_package(TIFF REQUIRED)
list(APPEND OX_FORMATS_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/fax_encoder_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lzw_compress_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/packbits_compress_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tiff_writer_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tiff_writer_round_trip_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tiff_writer_libtiff_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tiff_writer_alpha_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tiff_writer_corpus_test.cpp
)
cmake_language(DEFER CALL target_link_libraries test_formats PRIVATE TIFF::TIFF)
