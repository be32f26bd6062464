# GIF decoding (a 4000 x 3000 256-colour picture, an A4 600-dpi bilevel
# page, a 300-frame animation) against giflib, a peer linked only here,
# never into the library.
if(TARGET ox_formats)
  find_package(GIF)
  if(GIF_FOUND)
    add_executable(bench_gif ${CMAKE_CURRENT_LIST_DIR}/bench_gif.cpp)
    target_link_libraries(bench_gif PRIVATE ox_formats benchmark::benchmark GIF::GIF)
  else()
    message(WARNING "giflib (Debian libgif-dev) not found: bench_gif is not built")
  endif()
endif()
