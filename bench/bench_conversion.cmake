# Pixel-format conversion of a 24-bit A4 page at 300 dpi.
add_executable(bench_conversion ${CMAKE_CURRENT_LIST_DIR}/bench_conversion.cpp)
target_link_libraries(bench_conversion PRIVATE ox_image benchmark::benchmark)
