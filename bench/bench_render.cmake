# Rendering the image into the view's back buffer.
if(TARGET ox_view_core)
  add_executable(bench_render ${CMAKE_CURRENT_LIST_DIR}/bench_render.cpp)
  target_link_libraries(bench_render PRIVATE ox_view_core benchmark::benchmark)
endif()
