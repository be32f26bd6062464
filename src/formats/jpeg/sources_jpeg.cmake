# The JPEG reader, through libjpeg (the 6b interface of libjpeg-turbo).
find_package(JPEG REQUIRED)
list(APPEND OX_FORMATS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/jpeg_library_glue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jpeg_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jpeg_icc_chunks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jpeg_measure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jpeg_metadata.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jpeg_buffer_decode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/iptc_info_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/adobe_rgb_profile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exif_interop_usage.cpp
)
list(APPEND OX_FORMATS_EXTRA_LIBS JPEG::JPEG)
