# Tests of the icon and cursor readers: fixtures from support/ico_builder.h
# (PNG entries from support/png_builder.h); the corpus test decodes
# reference PNGs with libpng.
find_package(PNG REQUIRED)
list(APPEND OX_FORMATS_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/ico_directory_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ico_pixels_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ico_reader_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cur_reader_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ico_damage_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ico_corpus_test.cpp
)
# The test target is created after every tests_*.cmake has been read.
cmake_language(DEFER CALL target_link_libraries test_formats PRIVATE PNG::PNG)
