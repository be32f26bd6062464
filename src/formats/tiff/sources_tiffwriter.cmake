# The TIFF writer and its encoders (CCITT fax, LZW, PackBits).
list(APPEND OX_FORMATS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/fax_encoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lzw_compress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/packbits_compress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tiff_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tiff_writer_ifd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tiff_writer_plan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tiff_writer_rows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tiff_writer_strip.cpp
)
