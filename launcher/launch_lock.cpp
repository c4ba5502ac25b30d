#include "launcher/launch_lock.h"

#include <cstdint>
#include <utility>

#include "launcher/single_instance.h"
#include "window/window_class.h"

namespace {

// 64-bit FNV-1a over the name's UTF-16 code units.
uint64_t HashName(const std::wstring& name) {
  uint64_t hash = 14695981039346656037ull;
  for (wchar_t unit : name) {
    hash ^= static_cast<uint16_t>(unit);
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

LaunchLock::LaunchLock(UniqueKernelHandle owned_mutex) : mutex_(std::move(owned_mutex)) {}

LaunchLock::~LaunchLock() { Release(); }

LaunchLock::LaunchLock(LaunchLock&& other) noexcept : mutex_(std::move(other.mutex_)) {}

LaunchLock& LaunchLock::operator=(LaunchLock&& other) noexcept {
  if (this != &other) {
    Release();
    mutex_ = std::move(other.mutex_);
  }
  return *this;
}

bool LaunchLock::IsHeld() const { return static_cast<bool>(mutex_); }

void LaunchLock::Release() {
  if (!mutex_) return;
  ReleaseMutex(mutex_.Get());
  mutex_.Reset();
}

std::wstring LaunchLockName(const std::wstring& application_name) {
  static const wchar_t kHexDigits[] = L"0123456789abcdef";
  std::wstring name = L"Local\\";
  name += WindowClassName();
  name += L".launch.";
  const uint64_t hash = HashName(application_name);
  for (int shift = 60; shift >= 0; shift -= 4) name += kHexDigits[(hash >> shift) & 0xf];
  return name;
}

LaunchLock AcquireLaunchLock(const std::wstring& application_name,
                             const std::vector<std::string>& arguments) {
  if (IsExemptFromSingleInstance(arguments)) return LaunchLock();
  UniqueKernelHandle mutex(CreateMutexW(nullptr, FALSE, LaunchLockName(application_name).c_str()));
  if (!mutex) return LaunchLock();
  const DWORD waited = WaitForSingleObject(mutex.Get(), kLaunchLockWaitMilliseconds);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) return LaunchLock();
  return LaunchLock(std::move(mutex));
}
