#pragma once

#include <cstddef>

// Counts the bytes the process holds on the heap, by standing in for malloc and friends
// (every library's allocations go through them). For measurements in benchmarks only.
namespace HeapCounter {

std::size_t current();
std::size_t peak();
// Starts a new peak at the current level.
void resetPeak();

} // namespace HeapCounter
