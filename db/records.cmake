# Record layouts of the practice database (engine, no windows.h). The catalog of every layout by
# name lives with the tools (tools/record-catalog).
add_library(db_records STATIC ${CMAKE_CURRENT_LIST_DIR}/records.cpp)
target_include_directories(db_records PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
