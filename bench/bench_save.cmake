# Saving PNG and JPEG through the input component against bare libpng and
# libjpeg writing the same picture.
if(TARGET ox_formats)
  find_package(PNG REQUIRED)
  find_package(JPEG REQUIRED)
  add_executable(bench_save ${CMAKE_CURRENT_LIST_DIR}/bench_save.cpp)
  target_link_libraries(bench_save PRIVATE ox_formats benchmark::benchmark PNG::PNG JPEG::JPEG)
endif()
