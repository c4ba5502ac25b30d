/*
 * Replaces the program's global operator new and delete with versions built on malloc and free,
 * and keeps the largest size requested since the last reset for tests to read.
 */
#include "largest_allocation.h"

#include <cstdlib>
#include <new>

namespace {

// One thread runs each case; no lock needed.
size_t largest_allocation = 0;

}  // namespace

namespace testing_support {

void ResetLargestAllocation() { largest_allocation = 0; }

size_t LargestAllocation() { return largest_allocation; }

}  // namespace testing_support

void* operator new(size_t size) {
  if (size > largest_allocation) largest_allocation = size;
  // malloc may return null for zero bytes, which operator new must not do.
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }

void operator delete(void* memory, size_t) noexcept { std::free(memory); }
