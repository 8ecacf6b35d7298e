# store_bench: loading a cache of 10 accounts × 600 messages into a fresh store and one list
# query over it, with the bare JSON parse of the same files measured in the same run as the
# floor of any loader; heap bytes per cached message.
add_executable(store_bench ${CMAKE_CURRENT_LIST_DIR}/store_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/HeapCounter.cpp)
target_link_libraries(store_bench PRIVATE solvane_store)
