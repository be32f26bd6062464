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


# LittleCMS 2, the colour-management service behind the CMYK profile and the
# EnableCMS row path.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LCMS2 REQUIRED IMPORTED_TARGET GLOBAL lcms2)
list(APPEND OX_IMAGE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cms_ink_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cms_cmyk_icc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cms_row_transform.cpp
)
list(APPEND OX_IMAGE_EXTRA_LIBS PkgConfig::LCMS2)
