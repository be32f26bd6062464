list(APPEND OX_IMAGE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/exceptions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/image_limits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/messages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bitmap_params.cpp
  ${CMAKE_CURRENT_LIST_DIR}/memory_block.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bit_copy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dib_bitmap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resample.cpp
  ${CMAKE_CURRENT_LIST_DIR}/component_target.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bitmap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bitmap_storage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bitmap_copy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bitmap_alpha.cpp
)
