# Loading large BMP and PNM files against reading their bytes.
if(TARGET ox_formats)
  add_executable(bench_load ${CMAKE_CURRENT_LIST_DIR}/bench_load.cpp)
  target_link_libraries(bench_load PRIVATE ox_formats benchmark::benchmark)
endif()
