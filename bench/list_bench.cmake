# The message list under load: All inboxes over 10 accounts x 150 messages, against a bare
# list of plain two-line rows in the same run. Needs a display: xvfb-run -a build/bench/list_bench
if(SOLVANE_APP)
  add_executable(list_bench ${CMAKE_CURRENT_LIST_DIR}/list_bench.cpp)
  target_include_directories(list_bench PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(list_bench PRIVATE solvane_mailbox solvane_design Qt6::Quick Qt6::Qml
                        Qt6::QuickControls2)
  solvane_link_qml_modules(list_bench)
endif()
