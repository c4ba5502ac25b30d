/*
 * Serialises launches through named mutexes, one name per generation. An exempt launch gets its
 * lock object back without any wait; for the others, the lock tries the current generation's mutex
 * and moves to the next name when creation fails or the wait times out. It stops when it owns a
 * mutex or the generations run out, so a returned lock may hold nothing.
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

LaunchLock::LaunchLock(const std::wstring& application_name)
    : application_name_(application_name), exempt_(false) {}

LaunchLock::~LaunchLock() { Release(); }

LaunchLock::LaunchLock(LaunchLock&& other) noexcept
    : application_name_(std::move(other.application_name_)),
      exempt_(other.exempt_),
      generation_(other.generation_),
      mutex_(std::move(other.mutex_)) {}

LaunchLock& LaunchLock::operator=(LaunchLock&& other) noexcept {
  if (this != &other) {
    // Without this, the mutex held so far would be replaced while this thread still owned it.
    Release();
    application_name_ = std::move(other.application_name_);
    exempt_ = other.exempt_;
    generation_ = other.generation_;
    mutex_ = std::move(other.mutex_);
  }
  return *this;
}

bool LaunchLock::Acquire() {
  if (exempt_) return false;
  while (!mutex_ && generation_ < kLaunchLockGenerations) {
    UniqueKernelHandle mutex(
        CreateMutexW(nullptr, FALSE, LaunchLockName(application_name_, generation_).c_str()));
    // WAIT_ABANDONED: the holder died holding it, and it is ours now.
    const DWORD waited =
        mutex ? WaitForSingleObject(mutex.Get(), kLaunchLockHungMilliseconds) : WAIT_FAILED;
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
      mutex_ = std::move(mutex);
    } else {
      // The counter is not reset by a release, so a later attempt on the same object starts at the
      // generation reached here and does not wait on the earlier names again.
      ++generation_;
    }
  }
  return IsHeld();
}

bool LaunchLock::IsHeld() const { return static_cast<bool>(mutex_); }

int LaunchLock::Generation() const { return generation_; }

void LaunchLock::Release() {
  if (!mutex_) return;
  // Closing a mutex handle does not give up ownership, so the release has to come before the
  // reset.
  ReleaseMutex(mutex_.Get());
  mutex_.Reset();
}

std::wstring LaunchLockName(const std::wstring& application_name, int generation) {
  static const wchar_t kHexDigits[] = L"0123456789abcdef";
  std::wstring name = L"Local\\";
  name += WindowClassName();
  name += L".launch.";
  const uint64_t hash = HashName(application_name);
  // Writes sixteen hex digits, highest four bits first, leading zeros included, so the hash part
  // has a fixed length.
  for (int shift = 60; shift >= 0; shift -= 4) name += kHexDigits[(hash >> shift) & 0xf];
  // Generation 0 keeps the bare name; generation 2 ends in ".2".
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
