# Tokenizing a header FETCH answer of 150 messages recorded from the test Dovecot.
add_executable(imap_bench ${CMAKE_CURRENT_LIST_DIR}/imap_bench.cpp)
target_include_directories(imap_bench PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(imap_bench PRIVATE solvane_mail benchmark::benchmark)
target_compile_definitions(imap_bench PRIVATE
  SOLVANE_BENCH_DATA="${CMAKE_CURRENT_LIST_DIR}/data/header-fetch-150.imap")
