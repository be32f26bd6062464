# Pixel-format conversion: row converters, reductions to one bit and to a
# palette, colour formulas, the CMYK profile path and the row colour
# converter used by readers.
list(APPEND OX_IMAGE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/grey.cpp
  ${CMAKE_CURRENT_LIST_DIR}/color_formulas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cmyk_profile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/conversion_rows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bilevel_common.cpp
  ${CMAKE_CURRENT_LIST_DIR}/threshold.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dither.cpp
  ${CMAKE_CURRENT_LIST_DIR}/neuquant.cpp
  ${CMAKE_CURRENT_LIST_DIR}/median_cut.cpp
  ${CMAKE_CURRENT_LIST_DIR}/color_reduction.cpp
  ${CMAKE_CURRENT_LIST_DIR}/conversion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/conversion_platform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pixel_access.cpp
  ${CMAKE_CURRENT_LIST_DIR}/color_convert_function.cpp
)

