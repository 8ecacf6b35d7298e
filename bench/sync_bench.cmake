# The first sync of a 150-message window against the test Dovecot, beside a minimal client of
# the bench's own sending the same commands over the same TLS.
add_executable(sync_bench ${CMAKE_CURRENT_LIST_DIR}/sync_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/BenchRelay.cpp
                          ${CMAKE_CURRENT_LIST_DIR}/BenchRelay.h)
target_include_directories(sync_bench PRIVATE ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(sync_bench PRIVATE solvane_model solvane_mail solvane_platform solvane_testpeers Qt6::Network)
target_compile_definitions(sync_bench PRIVATE SOLVANE_EXECUTABLE="$<TARGET_FILE:solvane>")
add_dependencies(sync_bench solvane)
