# SQLite for the database library. The native build uses Debian's libsqlite3-dev; the Windows
# build compiles the amalgamation of the same version, made from Debian's source package by
# scripts/setup.sh into .cache/sqlite.
if(LETTERS_WIN32)
  set(LETTERS_SQLITE_DIR ${CMAKE_SOURCE_DIR}/.cache/sqlite CACHE PATH "Folder with sqlite3.c and sqlite3.h")
  if(NOT EXISTS ${LETTERS_SQLITE_DIR}/sqlite3.c)
    message(FATAL_ERROR "No SQLite amalgamation in ${LETTERS_SQLITE_DIR}: run scripts/setup.sh first")
  endif()
  add_library(sqlite3 STATIC ${LETTERS_SQLITE_DIR}/sqlite3.c)
  target_include_directories(sqlite3 PUBLIC ${LETTERS_SQLITE_DIR})
  # Reads and writes at a file position by moving the file pointer rather than through an
  # OVERLAPPED structure: under Wine each overlapped read is a round trip to the wine server,
  # and the database is only ever read and written synchronously.
  target_compile_definitions(sqlite3 PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION
                             SQLITE_DEFAULT_FOREIGN_KEYS=0 SQLITE_DQS=0 SQLITE_WIN32_NO_OVERLAPPED)
  target_compile_options(sqlite3 PRIVATE -O2 -w)
else()
  find_package(SQLite3 REQUIRED)
  add_library(sqlite3 INTERFACE)
  target_link_libraries(sqlite3 INTERFACE SQLite::SQLite3)
endif()
