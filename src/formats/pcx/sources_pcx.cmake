# PCX and DCX reader.
list(APPEND OX_FORMATS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/pcx_header.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pcx_bulk_decoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pcx_plane_decoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pcx_plane_interleave.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pcx_image_decoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pcx_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dcx_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dcx_reader.cpp
)
