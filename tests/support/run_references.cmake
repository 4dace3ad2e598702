# The run reference check (run_references.h): linked by the engine tests and by the hits-file fuzz
# target, whose build has no GTest, so it stands apart from the rest of the test support.
add_library(varnetik_run_references STATIC ${CMAKE_CURRENT_LIST_DIR}/run_references.cpp)
target_include_directories(varnetik_run_references PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(varnetik_run_references PUBLIC varnetik_engine PRIVATE varnetik_warnings)
