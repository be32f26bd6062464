# The live despeck preview: the find-only despeck pass on an A4 600-dpi page,
# against the despeck itself on a copy of the page, in the same run.
if(TARGET ox_proc)
  add_executable(bench_preview ${CMAKE_CURRENT_LIST_DIR}/bench_preview.cpp ${CMAKE_CURRENT_LIST_DIR}/despeck_pages.cpp)
  target_include_directories(bench_preview PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(bench_preview PRIVATE ox_proc benchmark::benchmark)
endif()
