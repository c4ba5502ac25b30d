/*
 * Serialises launches through a series of named mutexes: a launch that cannot get one generation's
 * mutex moves on to the next. AcquireLaunchLock builds the lock and tries it once, Acquire keeps
 * the mutex it wins in the object, and Release or the destructor gives it up. Acquire never lowers
 * the generation, so a repeated call resumes at the one reached last.
 */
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

LaunchLock::LaunchLock(const std::wstring& name) : application_name(name), exempt(false) {}

LaunchLock::~LaunchLock() { Release(); }

LaunchLock::LaunchLock(LaunchLock&& other) noexcept
    : application_name(std::move(other.application_name)),
      exempt(other.exempt),
      generation(other.generation),
      mutex(std::move(other.mutex)) {}

LaunchLock& LaunchLock::operator=(LaunchLock&& other) noexcept {
  if (this != &other) {
    // Closing a handle does not give up ownership, so a mutex held here is released before its
    // handle is replaced.
    Release();
    application_name = std::move(other.application_name);
    exempt = other.exempt;
    generation = other.generation;
    mutex = std::move(other.mutex);
  }
  return *this;
}

bool LaunchLock::Acquire() {
  if (exempt) return false;
  const ULONGLONG deadline = GetTickCount64() + kLaunchLockHungMilliseconds;
  while (!mutex && generation < kLaunchLockGenerations) {
    // FALSE asks for no ownership at creation, so a new mutex and an existing one are both won
    // only by the wait below. A null handle counts as a failed wait and moves on.
    UniqueKernelHandle candidate(
        CreateMutexW(nullptr, FALSE, LaunchLockName(application_name, generation).c_str()));
    const ULONGLONG now = GetTickCount64();
    // One deadline covers all generations: if generation 0 stays held for the full 30000 ms, left
    // is 0 for 1 and 2, which are only polled.
    const DWORD left = now < deadline ? static_cast<DWORD>(deadline - now) : 0;
    // WAIT_ABANDONED: the holder died holding it, and it is ours now.
    const DWORD waited = candidate ? WaitForSingleObject(candidate.Get(), left) : WAIT_FAILED;
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
      mutex = std::move(candidate);
    } else {
      ++generation;
    }
  }
  return IsHeld();
}

bool LaunchLock::IsHeld() const { return static_cast<bool>(mutex); }

int LaunchLock::Generation() const { return generation; }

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

LaunchLock AcquireLaunchLock(const std::wstring& application_name,
                             const std::vector<std::string>& arguments) {
  if (IsExemptFromSingleInstance(arguments)) return LaunchLock();
  LaunchLock lock(application_name);
  lock.Acquire();
  return lock;
}
