# Loading a large run-length PCX against a BMP of the same picture.
if(TARGET ox_formats)
  add_executable(bench_pcx ${CMAKE_CURRENT_LIST_DIR}/bench_pcx.cpp)
  target_link_libraries(bench_pcx PRIVATE ox_formats benchmark::benchmark)
endif()
