# Cost of one queued session job: posting to the worker thread and waiting for its future.
add_executable(bench_session_queue ${CMAKE_CURRENT_LIST_DIR}/session_queue.cpp)
target_link_libraries(bench_session_queue PRIVATE solvane_store benchmark::benchmark)
