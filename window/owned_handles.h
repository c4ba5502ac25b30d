// Small owning types for Win32 handles and COM pointers, so that no early return leaks
// one. A raw handle parameter borrows; these own.
#ifndef WINDOW_OWNED_HANDLES_H_
#define WINDOW_OWNED_HANDLES_H_

#include <windows.h>

#include <utility>

// Owns one handle of type Handle and releases it with Release (a Win32 function whose
// result is of no interest) unless it is null.
template <typename Handle, auto Release>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(Handle handle) : handle_(handle) {}
  ~UniqueHandle() { Reset(); }
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Take()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) Reset(other.Take());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  Handle Get() const { return handle_; }
  explicit operator bool() const { return handle_ != Handle(); }
  // Gives up ownership without releasing.
  Handle Take() { return std::exchange(handle_, Handle()); }
  void Reset(Handle handle = Handle()) {
    Handle old = std::exchange(handle_, handle);
    if (old != Handle()) Release(old);
  }

 private:
  Handle handle_ = Handle();
};

using UniqueIcon = UniqueHandle<HICON, &DestroyIcon>;
using UniqueModule = UniqueHandle<HMODULE, &FreeLibrary>;
using UniqueLocalMemory = UniqueHandle<HLOCAL, &LocalFree>;
using UniqueWindow = UniqueHandle<HWND, &DestroyWindow>;

inline void CloseKernelHandle(HANDLE handle) {
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
}
// A kernel object handle (process, thread, mutex, pipe, file).
using UniqueKernelHandle = UniqueHandle<HANDLE, &CloseKernelHandle>;

// Owns one reference to a COM object.
template <typename Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() { Reset(); }
  ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      Reset();
      pointer_ = std::exchange(other.pointer_, nullptr);
    }
    return *this;
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;

  Interface* Get() const { return pointer_; }
  Interface* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }
  // For the out parameter of CoCreateInstance and QueryInterface; releases what was held.
  void** ReceiveVoid() {
    Reset();
    return reinterpret_cast<void**>(&pointer_);
  }
  void Reset() {
    if (pointer_ != nullptr) std::exchange(pointer_, nullptr)->Release();
  }

 private:
  Interface* pointer_ = nullptr;
};

#endif  // WINDOW_OWNED_HANDLES_H_
