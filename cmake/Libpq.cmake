# libpq for the database library's PostgreSQL engine. The native build uses Debian's libpq-dev; the
# Windows build libpq.dll (copied beside the programs) that scripts/setup.sh cross-builds with MinGW from Debian's own
# PostgreSQL source package into .cache/libpq. Without it the library has the SQLite engine only
# and refuses a PostgreSQL data path in plain words.
if(LETTERS_WIN32)
  set(LETTERS_LIBPQ_DIR ${CMAKE_SOURCE_DIR}/.cache/libpq CACHE PATH "Folder with include/, lib/libpq.dll.a and bin/libpq.dll")
  if(EXISTS ${LETTERS_LIBPQ_DIR}/bin/libpq.dll AND EXISTS ${LETTERS_LIBPQ_DIR}/include/libpq-fe.h)
    # Imported as the DLL it is, so that $<TARGET_RUNTIME_DLLS> of a program (the programs kept
    # in folders of their own copy their DLLs beside them) names it with tlvdb32.dll.
    add_library(libpq SHARED IMPORTED)
    set_target_properties(libpq PROPERTIES
      IMPORTED_LOCATION ${LETTERS_LIBPQ_DIR}/bin/libpq.dll
      IMPORTED_IMPLIB ${LETTERS_LIBPQ_DIR}/lib/libpq.dll.a
      INTERFACE_INCLUDE_DIRECTORIES ${LETTERS_LIBPQ_DIR}/include)
    file(COPY ${LETTERS_LIBPQ_DIR}/bin/libpq.dll DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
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
