# The PNG reader, on libpng.
find_package(PNG REQUIRED)
list(APPEND OX_FORMATS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/png_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_metadata.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_reader.cpp
)
list(APPEND OX_FORMATS_EXTRA_LIBS PNG::PNG)
