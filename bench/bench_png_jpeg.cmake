# PNG and JPEG loading through our loaders against bare libpng and libjpeg
# (the libraries the readers stand on; the bench calls them directly).
if(TARGET ox_formats)
  find_package(PNG REQUIRED)
  find_package(JPEG REQUIRED)
  add_executable(bench_png_jpeg ${CMAKE_CURRENT_LIST_DIR}/bench_png_jpeg.cpp)
  target_link_libraries(bench_png_jpeg PRIVATE ox_formats benchmark::benchmark PNG::PNG JPEG::JPEG)
endif()
