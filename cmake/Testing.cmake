# GoogleTest from Debian's sources (/usr/src/googletest), built with this tree's compiler so that
# the same tests cross-build with MinGW and run under Wine.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# letters_test(NAME SOURCES... LIBS ...): one GoogleTest program, registered as one CTest test.
# Under the Windows build CTest runs it through the Wine wrapper (CMAKE_CROSSCOMPILING_EMULATOR).
function(letters_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "LETTERS_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data")
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()
