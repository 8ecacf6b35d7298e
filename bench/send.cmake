# Writing and preparing outgoing mail: the message writer, SMTP data preparation, signatures.
add_executable(bench_send ${CMAKE_CURRENT_LIST_DIR}/bench_send.cpp)
target_link_libraries(bench_send PRIVATE solvane_mail benchmark::benchmark)
