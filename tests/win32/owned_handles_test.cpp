#include "win32/owned_handles.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

// A release that fails, as DestroyIcon or CloseHandle do on a handle that went already.
int failing_releases = 0;
BOOL WINAPI FailingRelease(HANDLE) {
  ++failing_releases;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}
using FailingOwner = UniqueHandle<HANDLE, &FailingRelease>;

HANDLE SomeHandle() { return reinterpret_cast<HANDLE>(0x1234); }

// What a caller does after a failed call: the owners of that call's other handles go, and
// the failure's own error is read afterwards.
TEST(UniqueHandle, ReleasingKeepsTheCallersLastError) {
  failing_releases = 0;
  {
    FailingOwner by_destructor(SomeHandle());
    SetLastError(ERROR_FILE_NOT_FOUND);
  }
  EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND}) << "destructor";

  FailingOwner by_reset(SomeHandle());
  SetLastError(ERROR_ACCESS_DENIED);
  by_reset.Reset();
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED}) << "Reset";

  FailingOwner by_assignment(SomeHandle());
  SetLastError(ERROR_SHARING_VIOLATION);
  by_assignment = FailingOwner();
  EXPECT_EQ(GetLastError(), DWORD{ERROR_SHARING_VIOLATION}) << "move assignment";

  EXPECT_EQ(failing_releases, 3) << "each owned handle is released once";
}

}  // namespace
