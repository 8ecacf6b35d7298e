# libFuzzer programs (configure with -DSOLVANE_FUZZ=ON and clang): one per
# tests/fuzz/fuzz_<name>.cpp, built into <build>/fuzz/. scripts/run-fuzzers (make fuzz) runs each
# from its seed corpus tests/fuzz/corpus/<name>/ with the protocol or header dictionary of
# tests/fuzz/dict/. The same sources are replayed by tst_FuzzInputs in the ordinary test build.
file(GLOB fuzz_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fuzz_*.cpp)
foreach(source ${fuzz_sources})
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source})
  target_compile_definitions(${name} PRIVATE SOLVANE_LIBFUZZER)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(${name} PRIVATE solvane_mcp solvane_model solvane_mail solvane_platform)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
endforeach()
