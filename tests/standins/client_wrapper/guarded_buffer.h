// Test input placed right before an inaccessible page, so that a decoder reading even
// one byte past the end faults instead of passing by luck.
#ifndef TESTS_STANDINS_CLIENT_WRAPPER_GUARDED_BUFFER_H_
#define TESTS_STANDINS_CLIENT_WRAPPER_GUARDED_BUFFER_H_

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace testing_support {

class GuardedBuffer {
 public:
  static constexpr size_t kCapacity = 64 * 1024;

  GuardedBuffer() {
    memory = static_cast<uint8_t*>(VirtualAlloc(nullptr, kCapacity + kGuardSize, MEM_RESERVE | MEM_COMMIT,
                                                 PAGE_READWRITE));
    DWORD previous;
    VirtualProtect(memory + kCapacity, kGuardSize, PAGE_NOACCESS, &previous);
  }
  ~GuardedBuffer() { VirtualFree(memory, 0, MEM_RELEASE); }

  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;

  // A copy of bytes (at most kCapacity) that ends where the guard page begins; valid
  // until the next call.
  const uint8_t* Place(const std::vector<uint8_t>& bytes) {
    uint8_t* start = memory + kCapacity - bytes.size();
    std::copy(bytes.begin(), bytes.end(), start);
    return start;
  }

 private:
  static constexpr size_t kGuardSize = 4096;
  uint8_t* memory;
};

}  // namespace testing_support

#endif  // TESTS_STANDINS_CLIENT_WRAPPER_GUARDED_BUFFER_H_
