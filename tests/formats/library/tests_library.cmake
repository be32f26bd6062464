list(APPEND OX_FORMATS_TESTS ${CMAKE_CURRENT_LIST_DIR}/pipeline_corpus_test.cpp)
