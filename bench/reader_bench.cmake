# reader_bench: from selecting a cached message to the reader's web view having loaded it, for a
# 20 KB newsletter and a 2.5 MB message with inlined images, against a bare web view loading
# the same document through a scheme handler of the same kind in the same run; and the
# resident memory (this process and the engine's) after 50 messages opened in turn. Needs a
# display: run it under xvfb-run.
if(SOLVANE_APP)
  add_executable(reader_bench ${CMAKE_CURRENT_LIST_DIR}/reader_bench.cpp)
  target_link_libraries(reader_bench PRIVATE solvane_mailbox Qt6::Quick Qt6::QuickControls2 Qt6::Test benchmark::benchmark)
  qt_add_resources(reader_bench reader_bench_qml PREFIX / BASE ${CMAKE_CURRENT_LIST_DIR}/reader
                   FILES ${CMAKE_CURRENT_LIST_DIR}/reader/ReaderBench.qml ${CMAKE_CURRENT_LIST_DIR}/reader/BareBench.qml)
  solvane_link_qml_modules(reader_bench)
endif()
