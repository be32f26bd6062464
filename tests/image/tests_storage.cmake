list(APPEND OX_IMAGE_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/stream_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_buffer_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dib_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mask_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mask_copy_test.cpp
)
