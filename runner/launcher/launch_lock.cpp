#include "launcher/launch_lock.h"

#include <utility>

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

LaunchLock::~LaunchLock() { Release(); }

LaunchLock& LaunchLock::operator=(LaunchLock&& other) noexcept {
  if (this != &other) {
    Release();
    mutex = std::move(other.mutex);
  }
  return *this;
}

bool LaunchLock::Take(const std::wstring& application_name, int generation, uint64_t deadline) {
  Release();
  UniqueKernelHandle candidate(
      CreateMutexW(nullptr, FALSE, LaunchLockName(application_name, generation).c_str()));
  if (!candidate) return false;
  const ULONGLONG now = GetTickCount64();
  const DWORD left = now < deadline ? static_cast<DWORD>(deadline - now) : 0;
  // WAIT_ABANDONED: the holder died holding it, and it is ours now.
  const DWORD waited = WaitForSingleObject(candidate.Get(), left);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) return false;
  mutex = std::move(candidate);
  return true;
}

bool LaunchLock::IsHeld() const { return static_cast<bool>(mutex); }

void LaunchLock::Release() {
  if (!mutex) return;
  ReleaseMutex(mutex.Get());
  mutex.Reset();
}

std::wstring LaunchLockName(const std::wstring& application_name, int generation) {
  static const wchar_t kHexDigits[] = L"0123456789abcdef";
  std::wstring name = L"Local\\";
  name += WindowClassName();
  name += L".launch.";
  const uint64_t hash = HashName(application_name);
  // Highest nibble first with leading zeros kept, so the hash always takes 16 digits.
  for (int shift = 60; shift >= 0; shift -= 4) name += kHexDigits[(hash >> shift) & 0xf];
  if (generation != 0) name += L"." + std::to_wstring(generation);
  return name;
}
