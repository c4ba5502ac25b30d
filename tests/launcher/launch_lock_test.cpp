#include "launcher/launch_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "launcher/launch_coordination.h"
#include "tests/launcher/instance_fixture_client.h"
#include "tests/launcher/real_launch.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Takes the lock as a launch does and says how long that took.
struct TimedAcquire {
  RealLaunch launch;
  milliseconds waited;
  bool IsHeld() const { return launch.launch.lock_held; }
  int Generation() const { return launch.launch.lock_generation; }
};

TimedAcquire Acquire(const std::wstring& application_name,
                     const std::vector<std::string>& arguments = {}) {
  const Clock::time_point start = Clock::now();
  RealLaunch launch = TakeLaunchLockAsALaunch(application_name, arguments);
  return {std::move(launch), std::chrono::duration_cast<milliseconds>(Clock::now() - start)};
}

// The deadline is the behaviour these cases check: a launch waits for a holder that long in
// all, and no longer. "At once" is anything well inside it, a whole deadline more is a second
// wait; the margins leave room for a loaded machine.
const milliseconds kBound{kLaunchDeadlineMilliseconds};
const milliseconds kAtOnce = kBound / 2;
const milliseconds kOneBoundAtMost = kBound + kBound / 2;

// A lock of one generation, taken at once or not at all.
LaunchLock TakeNow(const std::wstring& application_name) {
  LaunchLock lock;
  lock.Take(application_name, 0, GetTickCount64());
  return lock;
}

// What another thread of this process finds the application's first lock to be: a mutex
// belongs to the thread that holds it, so the holding thread itself would always get it.
enum class Found { kFree, kHeld, kAbandoned };

Found FindLockFromAnotherThread(const std::wstring& application_name) {
  Found found = Found::kHeld;
  std::thread([&] {
    UniqueKernelHandle mutex(OpenMutexW(SYNCHRONIZE, FALSE, LaunchLockName(application_name).c_str()));
    if (!mutex) {
      found = Found::kFree;  // nobody has it at all
      return;
    }
    const DWORD waited = WaitForSingleObject(mutex.Get(), 0);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) ReleaseMutex(mutex.Get());
    found = waited == WAIT_OBJECT_0 ? Found::kFree
            : waited == WAIT_ABANDONED ? Found::kAbandoned
                                       : Found::kHeld;
  }).join();
  return found;
}

TEST(LaunchLockTest, FreeLockIsTakenAtOnceAndHeldUntilReleased) {
  const std::wstring name = UniqueName();
  TimedAcquire first = Acquire(name);
  ASSERT_TRUE(first.IsHeld());
  EXPECT_LT(first.waited, kAtOnce);

  RecordingFixture next;
  ASSERT_TRUE(next.StartLockHolder(name, L"0"));
  ASSERT_TRUE(next.WaitForLine("waiting"));
  next.Append("released");
  AbandonLaunch(first.launch.launch, first.launch.system);
  EXPECT_FALSE(first.IsHeld());
  ASSERT_TRUE(next.WaitForLine("held"));
  const std::vector<std::string> lines = next.Lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
            (std::vector<std::string>{"waiting", "released", "held"}))
      << "the next launch must wait while the lock is held";
}

TEST(LaunchLockTest, HungHolderIsPassedByAfterTheBoundOnlyOnce) {
  const std::wstring name = UniqueName();
  RecordingFixture holder;
  ASSERT_TRUE(holder.StartHoldingLock(name, L"forever"));

  TimedAcquire launch = Acquire(name);
  EXPECT_GE(launch.waited, kBound - milliseconds(100));
  EXPECT_LT(launch.waited, kOneBoundAtMost);
  // Launches that passed the hung holder by take turns on the next lock, and one that
  // takes it again after a hand-over that failed does not wait for that holder again.
  ASSERT_TRUE(launch.IsHeld());
  EXPECT_EQ(launch.Generation(), 1);
  EXPECT_EQ(launch.launch.launch.lock_holders_waited_on, 1u) << "the holder had its wait";
  CoordinatedLaunch& again = launch.launch.launch;
  AbandonLaunch(again, launch.launch.system);
  again.step = LaunchStep::kTakeLaunchLock;
  const Clock::time_point retaken = Clock::now();
  ASSERT_TRUE(RunLaunchStep(again, launch.launch.system));
  EXPECT_TRUE(again.lock_held);
  EXPECT_LT(Clock::now() - retaken, kAtOnce);
  EXPECT_EQ(again.lock_generation, 1);
}

TEST(LaunchLockTest, SquatterOnEveryGenerationDelaysTheLaunchByOneBoundOnly) {
  const std::wstring name = UniqueName();
  RecordingFixture squatter;
  ASSERT_TRUE(squatter.StartSquatter(name));

  TimedAcquire launch = Acquire(name);
  EXPECT_FALSE(launch.IsHeld());
  EXPECT_EQ(launch.Generation(), kLaunchLockGenerations);
  EXPECT_GE(launch.waited, kBound - milliseconds(100));
  EXPECT_LT(launch.waited, kOneBoundAtMost) << "each generation waited for in full";
}

// A holder that ends while it holds the lock, by itself or killed.
struct EndedHolderCase {
  const char* name;
  bool killed;
  // Another process keeps a handle to the lock, so that the mutex outlives its holder and
  // the next launch finds it abandoned; otherwise it goes with the holder's only handle.
  bool another_handle_kept;
};

void PrintTo(const EndedHolderCase& test_case, std::ostream* out) { *out << test_case.name; }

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
  EXPECT_TRUE(launch.IsHeld());
  EXPECT_EQ(launch.Generation(), 0) << "the lock of a holder that is gone was passed by";
  EXPECT_LT(launch.waited, kAtOnce);
}

INSTANTIATE_TEST_SUITE_P(
    Holders, EndedHolderTest,
    testing::Values(EndedHolderCase{"Exited", false, false}, EndedHolderCase{"Killed", true, false},
                    EndedHolderCase{"KilledWhileAnotherHandleKeepsTheLock", true, true}),
    [](const testing::TestParamInfo<EndedHolderCase>& info) { return info.param.name; });

TEST(LaunchLockTest, SlowHolderIsWaitedForUntilItLetsGo) {
  // Longer than a start takes, but far from the bound: a slow start, not a hung one.
  const std::wstring name = UniqueName();
  RecordingFixture holder;
  ASSERT_TRUE(holder.StartHoldingLock(name, L"6000"));

  TimedAcquire launch = Acquire(name);
  EXPECT_TRUE(launch.IsHeld());
  EXPECT_EQ(launch.Generation(), 0) << "the slow holder was passed by";
  EXPECT_TRUE(holder.WaitForLine("releasing", 0)) << "taken before the holder let go";
}

TEST(LaunchLockTest, ExemptLaunchNeitherWaitsNorTakesTheLock) {
  const std::wstring name = UniqueName();
  RecordingFixture holder;
  ASSERT_TRUE(holder.StartHoldingLock(name, L"forever"));

  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--cm"}, std::vector<std::string>{"x", "--install"}}) {
    TimedAcquire launch = Acquire(name, arguments);
    EXPECT_FALSE(launch.IsHeld());
    EXPECT_LT(launch.waited, kAtOnce);
  }
  holder.Process()->Kill();
  holder.Process()->Wait();

  // With the lock free, an exempt launch still leaves it to the others.
  TimedAcquire exempt = Acquire(name, {"--cm"});
  RecordingFixture next;
  EXPECT_TRUE(next.StartHoldingLock(name, L"0"));
}

TEST(LaunchLockTest, OtherApplicationDoesNotWait) {
  RecordingFixture holder;
  ASSERT_TRUE(holder.StartHoldingLock(UniqueName(L".first"), L"forever"));

  TimedAcquire launch = Acquire(UniqueName(L".second"));
  EXPECT_TRUE(launch.IsHeld());
  EXPECT_LT(launch.waited, kAtOnce);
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
    EXPECT_TRUE(TakeNow(name).IsHeld());
  }
  EXPECT_NE(LaunchLockName(L"a"), LaunchLockName(L"b"));
}

TEST(LaunchLockTest, MovedLockIsReleasedOnceByItsLastOwner) {
  const std::wstring name = UniqueName();
  LaunchLock outer;
  {
    LaunchLock taken = TakeNow(name);
    ASSERT_TRUE(taken.IsHeld());
    outer = std::move(taken);
  }
  ASSERT_TRUE(outer.IsHeld());
  EXPECT_EQ(FindLockFromAnotherThread(name), Found::kHeld)
      << "the moved-from lock must not have released it";
  outer = LaunchLock();
  EXPECT_EQ(FindLockFromAnotherThread(name), Found::kFree);
}

TEST(LaunchLockTest, LockMovedOverAHeldOneReleasesThatOne) {
  const std::wstring replaced_name = UniqueName(L".replaced");
  const std::wstring moved_name = UniqueName(L".moved");
  LaunchLock lock = TakeNow(replaced_name);
  ASSERT_TRUE(lock.IsHeld());
  // A second handle keeps the mutex alive once the lock closes its own, so that a mutex
  // dropped without release shows as still held by this thread instead of vanishing.
  UniqueKernelHandle kept(OpenMutexW(SYNCHRONIZE, FALSE, LaunchLockName(replaced_name).c_str()));
  ASSERT_TRUE(kept);

  lock = TakeNow(moved_name);
  EXPECT_TRUE(lock.IsHeld());
  EXPECT_EQ(FindLockFromAnotherThread(replaced_name), Found::kFree);
  EXPECT_EQ(FindLockFromAnotherThread(moved_name), Found::kHeld);
}

}  // namespace
