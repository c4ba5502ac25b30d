#include "launcher/launch_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/launcher/instance_fixture_client.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Acquires the lock and says how long that took.
struct TimedAcquire {
  LaunchLock lock;
  milliseconds waited;
};

TimedAcquire Acquire(const std::wstring& application_name,
                     const std::vector<std::string>& arguments = {}) {
  const Clock::time_point start = Clock::now();
  LaunchLock lock = AcquireLaunchLock(application_name, arguments);
  return {std::move(lock), std::chrono::duration_cast<milliseconds>(Clock::now() - start)};
}

const milliseconds kBound{kLaunchLockHungMilliseconds};
// Process start-up and scheduling under Wine, on a busy machine.
const milliseconds kSlack{1500};

TEST(LaunchLockTest, FreeLockIsTakenAtOnceAndHeldUntilReleased) {
  const std::wstring name = UniqueName();
  TimedAcquire first = Acquire(name);
  ASSERT_TRUE(first.lock.IsHeld());
  EXPECT_LT(first.waited, kSlack);

  RecordingFixture next;
  ASSERT_TRUE(next.StartLockHolder(name, L"0"));
  Sleep(500);
  EXPECT_TRUE(next.Lines().empty()) << "the next launch must wait while the lock is held";
  first.lock.Release();
  EXPECT_FALSE(first.lock.IsHeld());
  EXPECT_TRUE(next.WaitForLine("held", 2000));
}

TEST(LaunchLockTest, HungHolderIsPassedByAfterTheBoundOnlyOnce) {
  const std::wstring name = UniqueName();
  RecordingFixture holder;
  ASSERT_TRUE(holder.StartHoldingLock(name, L"forever"));

  TimedAcquire launch = Acquire(name);
  EXPECT_GE(launch.waited, kBound - milliseconds(50));
  EXPECT_LT(launch.waited, kBound + kSlack);
  // Launches that passed the hung holder by take turns on the next lock, and one that
  // takes it again after a hand-over that failed does not wait for that holder again.
  ASSERT_TRUE(launch.lock.IsHeld());
  EXPECT_EQ(launch.lock.Generation(), 1);
  launch.lock.Release();
  const Clock::time_point again = Clock::now();
  EXPECT_TRUE(launch.lock.Acquire());
  EXPECT_LT(Clock::now() - again, kSlack);
  EXPECT_EQ(launch.lock.Generation(), 1);
}

// A holder that ends while it holds the lock, by itself or killed.
struct EndedHolderCase {
  const char* name;
  bool killed;
  // Another process keeps a handle to the lock, so that the mutex outlives its holder and
  // the next launch finds it abandoned; otherwise it goes with the holder's only handle.
  bool another_handle_kept;
};

class EndedHolderTest : public testing::TestWithParam<EndedHolderCase> {};

TEST_P(EndedHolderTest, DoesNotDelay) {
  const EndedHolderCase& test_case = GetParam();
  const std::wstring name = UniqueName();
  RecordingFixture holder;
  ASSERT_TRUE(holder.StartHoldingLock(name, test_case.killed ? L"forever" : L"die"));
  UniqueKernelHandle kept;
  if (test_case.another_handle_kept) {
    kept.Reset(OpenMutexW(SYNCHRONIZE, FALSE, LaunchLockName(name).c_str()));
    ASSERT_TRUE(kept) << "error " << GetLastError();
  }
  if (test_case.killed) holder.Process()->Kill();
  holder.Process()->Wait();

  TimedAcquire launch = Acquire(name);
  EXPECT_TRUE(launch.lock.IsHeld());
  EXPECT_EQ(launch.lock.Generation(), 0) << "the lock of a holder that is gone was passed by";
  EXPECT_LT(launch.waited, kSlack);
}

INSTANTIATE_TEST_SUITE_P(
    Holders, EndedHolderTest,
    testing::Values(EndedHolderCase{"Exited", false, false}, EndedHolderCase{"Killed", true, false},
                    EndedHolderCase{"KilledWhileAnotherHandleKeepsTheLock", true, true}),
    [](const testing::TestParamInfo<EndedHolderCase>& info) { return info.param.name; });

TEST(LaunchLockTest, SlowHolderIsWaitedForUntilItLetsGo) {
  // Longer than a start takes, but far from the bound: a slow start, not a hung one.
  constexpr milliseconds kSlowStart{6000};
  const std::wstring name = UniqueName();
  RecordingFixture holder;
  ASSERT_TRUE(holder.StartHoldingLock(name, std::to_wstring(kSlowStart.count())));

  TimedAcquire launch = Acquire(name);
  EXPECT_TRUE(launch.lock.IsHeld());
  EXPECT_EQ(launch.lock.Generation(), 0);
  EXPECT_GE(launch.waited, kSlowStart - kSlack);
  EXPECT_LT(launch.waited, kBound / 2);
}

TEST(LaunchLockTest, ExemptLaunchNeitherWaitsNorTakesTheLock) {
  const std::wstring name = UniqueName();
  RecordingFixture holder;
  ASSERT_TRUE(holder.StartHoldingLock(name, L"forever"));

  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--cm"}, std::vector<std::string>{"x", "--install"}}) {
    TimedAcquire launch = Acquire(name, arguments);
    EXPECT_FALSE(launch.lock.IsHeld());
    EXPECT_LT(launch.waited, milliseconds(200));
  }
  holder.Process()->Kill();
  holder.Process()->Wait();

  // With the lock free, an exempt launch still leaves it to the others.
  LaunchLock exempt = AcquireLaunchLock(name, {"--cm"});
  RecordingFixture next;
  EXPECT_TRUE(next.StartHoldingLock(name, L"0"));
}

TEST(LaunchLockTest, OtherApplicationDoesNotWait) {
  RecordingFixture holder;
  ASSERT_TRUE(holder.StartHoldingLock(UniqueName(L".first"), L"forever"));

  TimedAcquire launch = Acquire(UniqueName(L".second"));
  EXPECT_TRUE(launch.lock.IsHeld());
  EXPECT_LT(launch.waited, kSlack);
}

TEST(LaunchLockTest, AnyApplicationNameMakesAUsableLock) {
  const std::wstring unique = UniqueName();
  const std::vector<std::wstring> names = {
      L"",
      L"Local\\" + unique,
      L"a\\b/c:*?\"<>|" + unique,
      std::wstring(511, L'x'),
      L"Tessmarn \u00c9cran \u4e2d\u6587 " + unique,
  };
  for (const std::wstring& name : names) {
    const std::wstring lock_name = LaunchLockName(name);
    EXPECT_EQ(lock_name.rfind(L"Local\\", 0), 0u);
    EXPECT_EQ(lock_name.find(L'\\', 6), std::wstring::npos);
    EXPECT_LT(lock_name.size(), static_cast<size_t>(MAX_PATH));
    EXPECT_TRUE(AcquireLaunchLock(name, {}).IsHeld());
  }
  EXPECT_NE(LaunchLockName(L"a"), LaunchLockName(L"b"));
}

TEST(LaunchLockTest, MovedLockIsReleasedOnceByItsLastOwner) {
  const std::wstring name = UniqueName();
  LaunchLock outer;
  {
    LaunchLock taken = AcquireLaunchLock(name, {});
    ASSERT_TRUE(taken.IsHeld());
    outer = std::move(taken);
  }
  ASSERT_TRUE(outer.IsHeld());
  RecordingFixture next;
  ASSERT_TRUE(next.StartLockHolder(name, L"0"));
  Sleep(300);
  EXPECT_TRUE(next.Lines().empty()) << "the moved-from lock must not have released it";
  outer = LaunchLock();
  EXPECT_TRUE(next.WaitForLine("held", 2000));
}

}  // namespace
