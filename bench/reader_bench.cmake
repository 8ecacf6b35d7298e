# reader_bench: opening a cached message in the reader against a bare web view loading the same
# document through a scheme handler of the same kind, in the same run, for a 20 KB newsletter
# and a 2.5 MB message with inlined images; and the resident memory after 50 messages opened in
# turn, each side in a process of its own. Needs a display: run it under xvfb-run (see the
# source for the screen size).
if(SOLVANE_APP)
  add_executable(reader_bench ${CMAKE_CURRENT_LIST_DIR}/reader_bench.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/reader_bench_fixtures.cpp ${CMAKE_CURRENT_LIST_DIR}/reader_bench_fixtures.h
                 ${CMAKE_CURRENT_LIST_DIR}/reader_bench_rigs.cpp ${CMAKE_CURRENT_LIST_DIR}/reader_bench_rigs.h)
  target_link_libraries(reader_bench PRIVATE solvane_mailbox Qt6::Quick Qt6::QuickControls2 Qt6::Test)
  qt_add_resources(reader_bench reader_bench_qml PREFIX / BASE ${CMAKE_CURRENT_LIST_DIR}/reader
                   FILES ${CMAKE_CURRENT_LIST_DIR}/reader/ReaderBench.qml ${CMAKE_CURRENT_LIST_DIR}/reader/BareBench.qml)
  solvane_link_qml_modules(reader_bench)
endif()
