# The server mode over stdio: list_messages against a cached store, with ping as the floor.
add_executable(mcp_bench ${CMAKE_CURRENT_LIST_DIR}/mcp_bench.cpp)
target_link_libraries(mcp_bench PRIVATE solvane_model Qt6::Core)
target_compile_definitions(mcp_bench PRIVATE SOLVANE_EXECUTABLE="$<TARGET_FILE:solvane>")
add_dependencies(mcp_bench solvane)
