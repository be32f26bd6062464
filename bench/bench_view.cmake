# View frames of a 10000 x 10000 bilevel page against Qt's QImage::scaled.
# Qt6::Gui is a peer linked only into this benchmark; the view core itself
# stays free of Qt.
if(TARGET ox_view_core)
  find_package(Qt6 COMPONENTS Gui)
  if(Qt6Gui_FOUND)
    add_executable(bench_view ${CMAKE_CURRENT_LIST_DIR}/bench_view.cpp)
    target_link_libraries(bench_view PRIVATE ox_view_core benchmark::benchmark Qt6::Gui)
  else()
    message(WARNING "Qt6 Gui not found: bench_view is not built")
  endif()
endif()
