# mime_bench: speed and memory of the MIME reader over a folder of .eml files, with GMime 3
# measured in the same run as the reference (the benchmark links it; the product never does).
pkg_check_modules(GMIME QUIET IMPORTED_TARGET gmime-3.0)
add_executable(mime_bench ${CMAKE_CURRENT_LIST_DIR}/mime_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/HeapCounter.cpp)
target_link_libraries(mime_bench PRIVATE solvane_mail)
target_compile_definitions(mime_bench PRIVATE SOLVANE_MIME_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures/mime")
if(GMIME_FOUND)
  target_link_libraries(mime_bench PRIVATE PkgConfig::GMIME)
  target_compile_definitions(mime_bench PRIVATE SOLVANE_BENCH_GMIME)
else()
  message(STATUS "GMime 3 not found: mime_bench runs without its reference")
endif()
