// Small owning types for Win32 handles and COM pointers, so that no early return leaks
// one. A raw handle parameter borrows; these own. Shared by the product, the tests and
// the benchmark.
#ifndef WIN32_OWNED_HANDLES_H_
#define WIN32_OWNED_HANDLES_H_

#include <windows.h>

#include <type_traits>
#include <utility>

namespace owned_handles_internal {

// Kernel calls answer "nothing" with null or with INVALID_HANDLE_VALUE, depending on the
// call (CreateFileW, CreateToolhelp32Snapshot); a kernel handle owns neither. Every other
// handle kind has null only.
template <typename Handle>
bool IsNothing(Handle handle) {
  if constexpr (std::is_same_v<Handle, HANDLE>) {
    return handle == nullptr || handle == INVALID_HANDLE_VALUE;
  } else {
    return handle == nullptr;
  }
}

}  // namespace owned_handles_internal

// Owns one handle of type Handle and releases it with Release, a Win32 function whose
// result is of no interest, unless it holds nothing. Releasing keeps the calling thread's
// last error, so a caller may read GetLastError() after the owner of a failed call's
// other handles went.
template <typename Handle, auto Release>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  // Takes handle over; a value that means "nothing" leaves the owner empty.
  explicit UniqueHandle(Handle owned) { Reset(owned); }
  ~UniqueHandle() { Reset(); }
  UniqueHandle(UniqueHandle&& other) noexcept : handle(other.Take()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) Reset(other.Take());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  // The handle, or null when nothing is owned (never INVALID_HANDLE_VALUE).
  Handle Get() const { return handle; }
  explicit operator bool() const { return handle != nullptr; }
  // Gives up ownership without releasing; the caller now owns what it returns.
  [[nodiscard]] Handle Take() { return std::exchange(handle, Handle()); }
  // Releases what is owned and owns replacement instead.
  void Reset(Handle replacement = Handle()) {
    if (owned_handles_internal::IsNothing(replacement)) replacement = Handle();
    Handle old = std::exchange(handle, replacement);
    if (old == nullptr) return;
    const DWORD last_error = GetLastError();
    Release(old);
    SetLastError(last_error);
  }

 private:
  Handle handle = Handle();
};

using UniqueIcon = UniqueHandle<HICON, &DestroyIcon>;
using UniqueModule = UniqueHandle<HMODULE, &FreeLibrary>;
using UniqueLocalMemory = UniqueHandle<HLOCAL, &LocalFree>;
using UniqueWindow = UniqueHandle<HWND, &DestroyWindow>;
// A kernel object handle (process, thread, mutex, event, pipe, file, snapshot).
using UniqueKernelHandle = UniqueHandle<HANDLE, &CloseHandle>;
// A FindFirstFileW search.
using UniqueFindHandle = UniqueHandle<HANDLE, &FindClose>;

// Owns one reference to a COM object.
template <typename Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() { Reset(); }
  ComPtr(ComPtr&& other) noexcept : pointer(std::exchange(other.pointer, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      Reset();
      pointer = std::exchange(other.pointer, nullptr);
    }
    return *this;
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;

  Interface* Get() const { return pointer; }
  Interface* operator->() const { return pointer; }
  explicit operator bool() const { return pointer != nullptr; }
  // For the out parameter of CoCreateInstance and QueryInterface; releases what was held.
  void** ReceiveVoid() {
    Reset();
    return reinterpret_cast<void**>(&pointer);
  }
  void Reset() {
    if (pointer != nullptr) std::exchange(pointer, nullptr)->Release();
  }

 private:
  Interface* pointer = nullptr;
};

#endif  // WIN32_OWNED_HANDLES_H_
