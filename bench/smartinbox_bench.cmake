# The smart inbox runs for every inbox message on every list read: categorize and the sign-in
# code finder over generated summaries, reported per message.
add_executable(smartinbox_bench ${CMAKE_CURRENT_LIST_DIR}/smartinbox_bench.cpp)
target_link_libraries(smartinbox_bench PRIVATE solvane_model benchmark::benchmark)
