list(APPEND OX_IMAGE_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/settings_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/image_limits_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bitmap_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dib_bitmap_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/component_target_test.cpp
)
