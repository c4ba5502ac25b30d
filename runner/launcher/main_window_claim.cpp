#include "launcher/main_window_claim.h"

#include <cstdint>

namespace {

// Named after the window class, so that it means the same in every process that looks.
constexpr wchar_t kClaimProperty[] = L"FLUTTER_RUNNER_WIN32_WINDOW.claim";

// The property's value: the stamp times four, plus the state in the two low bits.
constexpr uintptr_t kStakingValue = 1;
constexpr uintptr_t kStakedBits = 2;
constexpr uintptr_t kSettledBits = 3;

static_assert(sizeof(HANDLE) >= sizeof(uint64_t), "a claim's stamp fits a 64-bit property");

uint64_t PerformanceCounterNow() {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return static_cast<uint64_t>(now.QuadPart);
}

void WriteClaim(HWND window, uintptr_t value) {
  SetPropW(window, kClaimProperty, reinterpret_cast<HANDLE>(value));
}

}  // namespace

MainWindowClaim ReadMainWindowClaim(HWND window) {
  MainWindowClaim claim;
  claim.window = window;
  const auto value = reinterpret_cast<uintptr_t>(GetPropW(window, kClaimProperty));
  if (value == 0) return claim;
  GetWindowThreadProcessId(window, &claim.process_id);
  if (value == kStakingValue) {
    claim.state = ClaimState::kStaking;
    return claim;
  }
  claim.state = (value & 3) == kSettledBits ? ClaimState::kSettled : ClaimState::kStaked;
  claim.since = value >> 2;
  return claim;
}

void StakeMainWindowClaim(HWND window) {
  // Announced before the time is taken: whoever looks in between waits for the stamp
  // instead of counting the window as later than itself.
  WriteClaim(window, kStakingValue);
  const uint64_t since = PerformanceCounterNow();
  WriteClaim(window, (since << 2) | kStakedBits);
  while (PerformanceCounterNow() <= since) {
  }
}

void SettleMainWindowClaim(HWND window) {
  MainWindowClaim claim = ReadMainWindowClaim(window);
  if (claim.state != ClaimState::kStaked && claim.state != ClaimState::kSettled) {
    StakeMainWindowClaim(window);
    claim = ReadMainWindowClaim(window);
  }
  WriteClaim(window, (claim.since << 2) | kSettledBits);
}

bool ClaimPrecedes(const MainWindowClaim& earlier, const MainWindowClaim& later) {
  if (earlier.since != later.since) return earlier.since < later.since;
  if (earlier.process_id != later.process_id) return earlier.process_id < later.process_id;
  return reinterpret_cast<uintptr_t>(earlier.window) < reinterpret_cast<uintptr_t>(later.window);
}
