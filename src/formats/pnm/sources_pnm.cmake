# PNM (PBM, PGM, PPM) and WBMP readers.
list(APPEND OX_FORMATS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/pnm_token_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pnm_header.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pnm_raster.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pnm_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wbmp_reader.cpp
)
