# What typing in the search field costs the model: the visible list and the sidebar's inbox
# counts over 10 accounts × 150 inbox messages with a two-letter search, per call.
add_executable(appmodel_bench ${CMAKE_CURRENT_LIST_DIR}/appmodel_bench.cpp)
target_link_libraries(appmodel_bench PRIVATE solvane_app benchmark::benchmark)
