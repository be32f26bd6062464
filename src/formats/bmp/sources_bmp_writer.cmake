# The BMP writer.
list(APPEND OX_FORMATS_SOURCES ${CMAKE_CURRENT_LIST_DIR}/bmp_writer.cpp)
