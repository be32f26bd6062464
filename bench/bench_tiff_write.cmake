# Group 4 TIFF writing of an A4 600-dpi page, ours against libtiff in the
# same run; libtiff is a peer linked only here, never into the library.
if(TARGET ox_formats)
  find_package(TIFF)
  if(TIFF_FOUND)
    add_executable(bench_tiff_write ${CMAKE_CURRENT_LIST_DIR}/bench_tiff_write.cpp)
    target_include_directories(bench_tiff_write PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(bench_tiff_write PRIVATE ox_formats benchmark::benchmark TIFF::TIFF)
  else()
    message(WARNING "libtiff (Debian libtiff-dev) not found: bench_tiff_write is not built")
  endif()
endif()
