# The TIFF reader: header and directory walk, tags and EXIF, the strip and
# tile walks, block decoding, sample conversion, orientation.
list(APPEND OX_FORMATS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tiff_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tiff_tags.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tiff_exif.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tiff_page_setup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tiff_page_plan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tiff_strips.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tiff_tiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tiff_block_decode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tiff_sample_convert.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tiff_jpeg_blocks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tiff_ojpeg_pieces.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tiff_ojpeg_tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tiff_ycbcr_to_rgb.cpp
  ${CMAKE_CURRENT_LIST_DIR}/orientation.cpp
)
