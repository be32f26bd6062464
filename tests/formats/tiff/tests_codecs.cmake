# Tests of the TIFF decompressors and the fax decoder, with the encoders and
# the strip extractor they build their fixtures with.
list(APPEND OX_FORMATS_TESTS
  ${CMAKE_SOURCE_DIR}/tests/support/fax_encoder.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/tiff_codec_encoders.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/tiff_strip_extractor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fill_order_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lzw_decompress_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/packbits_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/deflate_decompress_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/predictor_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fax_code_tables_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fax_decoder_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fax_round_trip_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fax_zero_runs_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tiff_codecs_corpus_test.cpp
)
