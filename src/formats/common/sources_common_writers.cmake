# What every writer shares: rows of a page in the layout a format holds,
# and buffered output.
list(APPEND OX_FORMATS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/page_rows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/write_buffer.cpp
)
