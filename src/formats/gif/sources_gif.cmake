# The GIF reader: file walk, LZW decoder, frame decoding and the
# composition of animated files.
list(APPEND OX_FORMATS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/gif_code_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gif_lzw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gif_file_index.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gif_frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gif_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gif_canvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gif_composer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gif_compose.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gif_frame_sequence.cpp
)
