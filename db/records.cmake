# Record layouts of the practice database (engine, no windows.h), and the catalog of every layout
# by name that the tools and the reference page docs/records.md are built on.
add_library(db_records STATIC ${CMAKE_CURRENT_LIST_DIR}/records.cpp)
target_include_directories(db_records PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)

add_library(record_catalog STATIC ${CMAKE_CURRENT_LIST_DIR}/records_catalog.cpp ${CMAKE_CURRENT_LIST_DIR}/records_doc.cpp)
target_link_libraries(record_catalog PUBLIC db_records letters_record)

# records-doc docs/records.md rewrites the reference page after a layout changed.
add_executable(records-doc ${CMAKE_CURRENT_LIST_DIR}/records_doc_main.cpp)
target_link_libraries(records-doc PRIVATE record_catalog)
