list(APPEND OX_IMAGE_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/conversion_matrix_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/conversion_bilevel_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/conversion_check_format_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/conversion_palette_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/conversion_color_test.cpp
)
list(APPEND OX_IMAGE_TESTS ${CMAKE_CURRENT_LIST_DIR}/conversion_cms_test.cpp)
