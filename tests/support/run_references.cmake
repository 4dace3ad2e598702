# The run reference check (run_references.h): linked by the engine tests and by the hits-file fuzz
# target, whose build has no GTest, so it stands apart from the rest of the test support.
add_library(varnetik_run_references STATIC ${CMAKE_CURRENT_LIST_DIR}/run_references.cpp)
varnetik_include_root(varnetik_run_references support SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}
                      ROOT support_run_references ONLY run_references.h)
target_link_libraries(varnetik_run_references PUBLIC varnetik_engine PRIVATE varnetik_warnings)
