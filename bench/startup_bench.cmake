# Cold start of the windowed program to its first frame, against an empty Qt Quick window with
# one web view started the same way.
if(SOLVANE_APP)
  add_executable(startup_reference ${CMAKE_CURRENT_LIST_DIR}/startup_reference.cpp)
  target_include_directories(startup_reference PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(startup_reference PRIVATE solvane_webengine Qt6::Gui Qt6::Quick Qt6::Qml Qt6::WebEngineQuick)
  add_executable(startup_bench ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp)
  target_link_libraries(startup_bench PRIVATE solvane_model Qt6::Core)
  target_compile_definitions(startup_bench PRIVATE SOLVANE_EXECUTABLE="$<TARGET_FILE:solvane>"
                             REFERENCE_EXECUTABLE="$<TARGET_FILE:startup_reference>")
  add_dependencies(startup_bench solvane startup_reference)
endif()
