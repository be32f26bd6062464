# ox_add_library(name SOURCES ... DEPS ...): one library per subsystem,
# with src/ as the include root so that headers read "image/bitmap.h".
function(ox_add_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# ox_add_test(name SOURCES ... DEPS ...): one GoogleTest binary, registered
# with ctest test by test so failures name the case.
function(ox_add_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${A_DEPS} ox_test_support GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE OX_DEFAULT_CORPUS_DIR="${OX_DEFAULT_CORPUS_DIR}")
  include(GoogleTest)
  # Discovery at test time: a busy machine must not fail the build.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
