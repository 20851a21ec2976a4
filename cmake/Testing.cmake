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
  # A test that drives windows reads the foreground and the focus, which a second UI test on the
  # same display would take away from it: UI tests take turns on the desktop, while the engine
  # tests run beside them.
  if("uiauto" IN_LIST T_LIBS)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK desktop)
  endif()
endfunction()

# The private PostgreSQL server of the tests (scripts/pg-server.sh): CTest starts it before the
# first test that needs it and stops it after the last, so that `ctest` alone runs every test.
if(LETTERS_HAVE_LIBPQ)
  set(LETTERS_PG_SERVER ${CMAKE_BINARY_DIR}/pgserver)
  add_test(NAME postgresql_server_start COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/pg-server.sh start ${LETTERS_PG_SERVER})
  add_test(NAME postgresql_server_stop COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/pg-server.sh stop ${LETTERS_PG_SERVER})
  set_tests_properties(postgresql_server_start PROPERTIES FIXTURES_SETUP postgresql_server)
  set_tests_properties(postgresql_server_stop PROPERTIES FIXTURES_CLEANUP postgresql_server)
endif()

# letters_test_on_postgresql(NAME): the test program NAME (a letters_test) once more, as
# NAME_postgresql, with its practices on the test server instead of in folders. The Windows
# programs get the server's folder and the password file as Wine's Z: paths, and reach the server
# by TCP, logging in with the password from that file.
function(letters_test_on_postgresql name)
  if(NOT LETTERS_HAVE_LIBPQ)
    return()
  endif()
  set(server ${LETTERS_PG_SERVER})
  set(passwords ${LETTERS_PG_SERVER}/pgpass)
  if(LETTERS_WIN32)
    string(REPLACE "/" "\\" server "Z:${server}")
    string(REPLACE "/" "\\" passwords "Z:${passwords}")
  endif()
  add_test(NAME ${name}_postgresql COMMAND ${name} --gtest_color=no)
  set_tests_properties(${name}_postgresql PROPERTIES
    FIXTURES_REQUIRED postgresql_server
    ENVIRONMENT "LETTERS_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data;TOLVANE_TEST_POSTGRESQL=${server};PGPASSFILE=${passwords}")
endfunction()
