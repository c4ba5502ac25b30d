#include "launcher/main_window_claim.h"

namespace {

// The property's value: the stamp, the held lock generation plus one in two bits, and the
// state in the three low bits.
constexpr unsigned kStateBits = 3;
constexpr unsigned kLockBits = 2;
constexpr uintptr_t kStateMask = (uintptr_t{1} << kStateBits) - 1;
constexpr uintptr_t kLockMask = (uintptr_t{1} << kLockBits) - 1;
constexpr unsigned kStampShift = kStateBits + kLockBits;

static_assert(sizeof(uintptr_t) >= sizeof(uint64_t), "a claim's stamp fits a 64-bit property");

}  // namespace

uintptr_t ClaimValue(ClaimState state, uint64_t since, int lock_generation) {
  if (state == ClaimState::kNone) return 0;
  const uintptr_t lock =
      lock_generation >= 0 && static_cast<uintptr_t>(lock_generation) < kLockMask
          ? static_cast<uintptr_t>(lock_generation) + 1
          : 0;
  const uintptr_t stamp = state == ClaimState::kStaking ? 0 : static_cast<uintptr_t>(since);
  return (stamp << kStampShift) | (lock << kStateBits) | static_cast<uintptr_t>(state);
}

MainWindowClaim ClaimFromValue(HWND window, uintptr_t value, DWORD process_id) {
  MainWindowClaim claim;
  claim.window = window;
  const uintptr_t state = value & kStateMask;
  if (state == 0 || state > static_cast<uintptr_t>(ClaimState::kTakingLinks)) return claim;
  claim.state = static_cast<ClaimState>(state);
  claim.process_id = process_id;
  claim.since = static_cast<uint64_t>(value >> kStampShift);
  claim.lock_generation = static_cast<int>((value >> kStateBits) & kLockMask) - 1;
  return claim;
}

bool IsStaked(const MainWindowClaim& claim) {
  return claim.state == ClaimState::kStaked || IsSettled(claim);
}

bool IsSettled(const MainWindowClaim& claim) {
  return claim.state == ClaimState::kSettled || claim.state == ClaimState::kTakingLinks;
}

bool ClaimPrecedes(const MainWindowClaim& earlier, const MainWindowClaim& later) {
  if (earlier.since != later.since) return earlier.since < later.since;
  if (earlier.process_id != later.process_id) return earlier.process_id < later.process_id;
  return reinterpret_cast<uintptr_t>(earlier.window) < reinterpret_cast<uintptr_t>(later.window);
}
