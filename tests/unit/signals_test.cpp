#include "system/signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace parchmentwardenry {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A signal handled before the poll begins, as one that arrives between a wait's look at what
// arrived and its sleep is, still ends the poll at once; the poll after it sleeps its whole
// time-out, even with the signal not yet taken: the wake-up was used up, and nothing spins.
TEST(PollWokenTest, ASignalHandledJustBeforeThePollEndsItAndOnlyIt) {
  ASSERT_TRUE(signals::openWakePipes());
  signals::Handlers handlers;
  handlers.install();
  ASSERT_EQ(::raise(SIGWINCH), 0);
  const auto start = Clock::now();
  // Woken for no signal in particular: the resize is noted, not waited for.
  const int woken = signals::pollWoken({}, 5s, 0);
  const int error = errno;
  const auto tookWoken = Clock::now() - start;
  const int slept = signals::pollWoken({}, 100ms, 0);
  const auto tookSlept = Clock::now() - start - tookWoken;
  const unsigned taken = signals::take(signals::Resize);
  handlers.uninstall();

  EXPECT_EQ(woken, -1);
  EXPECT_EQ(error, EINTR);
  EXPECT_LT(tookWoken, 1s);
  EXPECT_EQ(slept, 0);
  EXPECT_GE(tookSlept, 100ms);
  EXPECT_EQ(taken, signals::Resize);
}

// A deadline that passed just before the poll is a time-out at once: it must not sleep until the
// next key or signal, which here comes from a thread a little later.
TEST(PollWokenTest, ATimeOutAlreadyPastEndsThePollAtOnce) {
  ASSERT_TRUE(signals::openWakePipes());
  for (const std::chrono::milliseconds past : {-1ms, std::chrono::milliseconds(-1s)}) {
    SCOPED_TRACE(past.count());
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::thread later([&] {
      std::this_thread::sleep_for(300ms);
      [[maybe_unused]] const ssize_t written = ::write(ends[1], "k", 1);
    });
    pollfd key{ends[0], POLLIN, 0};
    const int ready = signals::pollWoken(std::span(&key, 1), past, 0);
    later.join();
    ::close(ends[0]);
    ::close(ends[1]);
    EXPECT_EQ(ready, 0) << "the poll waited for the key";
  }
}

}  // namespace
}  // namespace parchmentwardenry
