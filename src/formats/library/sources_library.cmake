list(APPEND OX_FORMATS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/library_startup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reader_registration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tiff_jpeg_bridge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/writer_registration.cpp
)
