# The BMP reader.
list(APPEND OX_FORMATS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/bmp_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bmp_headers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bmp_rle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bit_fields.cpp
)
