// The idle wait for input: it blocks in one poll with no time limit until
// input, a signal or a hang-up; nothing wakes it in between. The poll is
// the test's own where the answer is scripted, the real one where a real
// pipe and a real signal decide (no timing either way).
#include "platform/input_wait.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <vector>

namespace qta {
namespace {

struct Answer {
  short input_events;  // revents of the input
  int result;          // what poll returns
  int error;           // errno when it returns -1
};
std::vector<Answer> g_answers;
std::vector<int> g_timeouts;

int scripted_poll(pollfd* fds, nfds_t count, int timeout_ms) {
  g_timeouts.push_back(timeout_ms);
  EXPECT_EQ(count, 2u);  // the input and the wake pipe
  const Answer a = g_answers.at(g_timeouts.size() - 1);
  for (nfds_t k = 0; k < count; ++k) fds[k].revents = 0;
  fds[0].revents = a.input_events;
  errno = a.error;
  return a.result;
}

TEST(InputWait, OnePollWithoutATimeLimitUntilSomethingHappens) {
  struct Case {
    const char* what;
    Answer answer;
    InputWait expected;
  };
  const Case cases[] = {
      {"a key", {POLLIN, 1, 0}, InputWait::kInput},
      {"a signal", {0, -1, EINTR}, InputWait::kSignal},
      {"the terminal gone", {POLLHUP | POLLIN, 1, 0}, InputWait::kHangup},
      {"a poll that fails", {0, -1, EBADF}, InputWait::kHangup},
  };
  for (const Case& c : cases) {
    g_answers = {c.answer};
    g_timeouts.clear();
    EXPECT_EQ(wait_for_input(STDIN_FILENO, scripted_poll), c.expected) << c.what;
    EXPECT_EQ(g_timeouts, std::vector<int>{-1}) << c.what;  // one poll, no time limit
  }
}

// A signal that comes before the wait starts still ends it: its handler
// wrote to the wake pipe, which the real poll finds ready at once.
TEST(InputWait, ASignalBeforeTheWaitEndsIt) {
  int input[2];
  ASSERT_EQ(::pipe(input), 0);
  static volatile std::sig_atomic_t handled = 0;
  struct sigaction sa {};
  sa.sa_handler = [](int) { handled = 1; };
  sigemptyset(&sa.sa_mask);
  struct sigaction before {};
  ASSERT_EQ(::sigaction(SIGUSR1, &sa, &before), 0);
  wake_input_wait_on(SIGUSR1);
  ::raise(SIGUSR1);
  EXPECT_EQ(handled, 1);  // the handler it had still runs
  EXPECT_EQ(wait_for_input(input[0]), InputWait::kSignal);
  // The wake is taken: input decides the next wait.
  ASSERT_EQ(::write(input[1], "k", 1), 1);
  EXPECT_EQ(wait_for_input(input[0]), InputWait::kInput);
  ::close(input[1]);
  char c = 0;
  ASSERT_EQ(::read(input[0], &c, 1), 1);
  EXPECT_EQ(wait_for_input(input[0]), InputWait::kHangup);
  ::close(input[0]);
  ::sigaction(SIGUSR1, &before, nullptr);
}

}  // namespace
}  // namespace qta
