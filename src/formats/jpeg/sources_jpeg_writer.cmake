# The JPEG writer, on libjpeg (found by sources_jpeg.cmake).
find_package(JPEG REQUIRED)
list(APPEND OX_FORMATS_SOURCES ${CMAKE_CURRENT_LIST_DIR}/jpeg_writer.cpp)
