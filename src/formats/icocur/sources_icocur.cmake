# The icon and cursor readers (they hand over to the BMP and PNG readers).
list(APPEND OX_FORMATS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ico_directory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ico_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ico_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cur_reader.cpp
)
