# Tests of the PBM/PGM/PPM/PAM writer.
list(APPEND OX_FORMATS_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/pnm_writer_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/pnm_parse.cpp
)
