# libpq for the database library's PostgreSQL engine. The native build uses Debian's libpq-dev; the
# Windows build a static libpq that scripts/setup.sh cross-builds with MinGW from Debian's own
# PostgreSQL source package into .cache/libpq. Without it the library has the SQLite engine only
# and refuses a PostgreSQL data path in plain words.
if(LETTERS_WIN32)
  set(LETTERS_LIBPQ_DIR ${CMAKE_SOURCE_DIR}/.cache/libpq CACHE PATH "Folder with include/libpq-fe.h and lib/libpq.a")
  if(EXISTS ${LETTERS_LIBPQ_DIR}/lib/libpq.a AND EXISTS ${LETTERS_LIBPQ_DIR}/include/libpq-fe.h)
    add_library(libpq INTERFACE)
    target_include_directories(libpq INTERFACE ${LETTERS_LIBPQ_DIR}/include)
    target_link_libraries(libpq INTERFACE ${LETTERS_LIBPQ_DIR}/lib/libpq.a
                          ${LETTERS_LIBPQ_DIR}/lib/libpgcommon.a ${LETTERS_LIBPQ_DIR}/lib/libpgport.a
                          ws2_32 secur32 advapi32 shell32)
    set(LETTERS_HAVE_LIBPQ ON)
  else()
    message(STATUS "No libpq in ${LETTERS_LIBPQ_DIR}: the Windows database library has no PostgreSQL engine")
    set(LETTERS_HAVE_LIBPQ OFF)
  endif()
else()
  find_path(LETTERS_LIBPQ_INCLUDE libpq-fe.h PATH_SUFFIXES postgresql)
  find_library(LETTERS_LIBPQ_LIBRARY pq)
  if(NOT LETTERS_LIBPQ_INCLUDE OR NOT LETTERS_LIBPQ_LIBRARY)
    message(FATAL_ERROR "libpq not found: install libpq-dev (scripts/setup.sh does)")
  endif()
  add_library(libpq INTERFACE)
  target_include_directories(libpq INTERFACE ${LETTERS_LIBPQ_INCLUDE})
  target_link_libraries(libpq INTERFACE ${LETTERS_LIBPQ_LIBRARY})
  set(LETTERS_HAVE_LIBPQ ON)
endif()
