# Targa reader.
list(APPEND OX_FORMATS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tga_header.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tga_date.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tga_extension.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tga_byte_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tga_palette.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tga_row_decoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tga_reader.cpp
)
