# Bilevel TIFF decoding (corpus scans, a synthetic A4 page as G4, G3 1-D and
# 2-D, uncompressed) against libtiff, a peer linked only here, never into
# the library.
if(TARGET ox_formats)
  find_package(TIFF)
  if(TIFF_FOUND)
    add_executable(bench_tiff ${CMAKE_CURRENT_LIST_DIR}/bench_tiff.cpp)
    target_compile_definitions(bench_tiff PRIVATE OX_DEFAULT_CORPUS_DIR="${OX_DEFAULT_CORPUS_DIR}")
    target_link_libraries(bench_tiff PRIVATE ox_formats benchmark::benchmark TIFF::TIFF)
  else()
    message(WARNING "libtiff (Debian libtiff-dev) not found: bench_tiff is not built")
  endif()
endif()
