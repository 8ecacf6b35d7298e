# fuzz_growth: whether any fuzz target's code keeps memory from one input to the next (a cache,
# a static table, a remembered list): every target body run over many mutated inputs in an
# ordinary build, with the live heap counted between them.
file(GLOB fuzz_growth_targets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/fuzz/fuzz_*.cpp)
add_executable(fuzz_growth ${CMAKE_CURRENT_LIST_DIR}/fuzz_growth.cpp ${CMAKE_CURRENT_LIST_DIR}/HeapCounter.cpp
               ${fuzz_growth_targets})
target_include_directories(fuzz_growth PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests/fuzz)
target_link_libraries(fuzz_growth PRIVATE solvane_mcp solvane_model solvane_mail solvane_platform)
target_compile_definitions(fuzz_growth PRIVATE SOLVANE_FUZZ_DIR="${PROJECT_SOURCE_DIR}/tests/fuzz")
