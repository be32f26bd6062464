# The PNG writer, on libpng (found by sources_png.cmake).
find_package(PNG REQUIRED)
list(APPEND OX_FORMATS_SOURCES ${CMAKE_CURRENT_LIST_DIR}/png_writer.cpp)
