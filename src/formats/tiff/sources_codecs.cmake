# TIFF decompressors (LZW, PackBits, Deflate, predictor, fill order) and the
# CCITT fax decoder.
list(APPEND OX_FORMATS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/fill_order.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lzw_decompress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/packbits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/deflate_decompress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/predictor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fax_code_tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fax_decoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fax_strip_decoder.cpp
)
