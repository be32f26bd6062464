list(APPEND OX_FORMATS_TESTS ${CMAKE_CURRENT_LIST_DIR}/pipeline_corpus_test.cpp)
list(APPEND OX_FORMATS_TESTS ${CMAKE_CURRENT_LIST_DIR}/registration_test.cpp)
list(APPEND OX_FORMATS_TESTS ${CMAKE_CURRENT_LIST_DIR}/reader_conformance_test.cpp)
list(APPEND OX_FORMATS_TESTS ${CMAKE_CURRENT_LIST_DIR}/big_page_test.cpp)
