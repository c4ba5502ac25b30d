// Watches the size of the largest single allocation through operator new in this test
// program, to show that a decoder allocates by what it decodes, not by what it is told.
#ifndef TESTS_STANDINS_CLIENT_WRAPPER_LARGEST_ALLOCATION_H_
#define TESTS_STANDINS_CLIENT_WRAPPER_LARGEST_ALLOCATION_H_

#include <cstddef>

namespace testing_support {

// Starts watching afresh.
void ResetLargestAllocation();

// The largest size passed to operator new since the last reset.
size_t LargestAllocation();

}  // namespace testing_support

#endif  // TESTS_STANDINS_CLIENT_WRAPPER_LARGEST_ALLOCATION_H_
