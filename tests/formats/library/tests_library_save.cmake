# Saving through the input component with the registered writers, read
# back by our readers and by libpng.
list(APPEND OX_FORMATS_TESTS ${CMAKE_CURRENT_LIST_DIR}/save_round_trip_test.cpp)
