# karvo_test(name SOURCES... LIBS ...): a GoogleTest program registered with CTest.
# Tests run in their own build folder, next to a copy-free link to the game's Data/.
function(karvo_test name)
  cmake_parse_arguments(KT "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${KT_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/exit_inside_a_test.cpp)
  target_link_libraries(${name} PRIVATE ${KT_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    KARVO_DATA_DIR="${KARVO_DATA_DIR}" KARVO_GAME_DIR="${KARVO_GAME_DIR}"
    KARVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KARVO_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)
endfunction()
