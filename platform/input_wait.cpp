// The wake pipe and the blocking wait for input.
#include "platform/input_wait.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

namespace qta {
namespace {

// Both ends non-blocking: a handler never blocks on a full pipe, and a
// drain never blocks on an empty one.
std::array<int, 2> g_wake{-1, -1};
// Indexed by signal number, so 65 slots cover signals 1 to 64. A slot is filled before
// on_chained_signal is installed, because the handler reads it.
std::array<struct sigaction, 65> g_chained{};

// Calls the earlier handler in the form its flags ask for, then wakes the wait. SIG_DFL and
// SIG_IGN are not callable, so such a signal only wakes. errno is put back because the interrupted
// code may be about to read it.
extern "C" void on_chained_signal(int sig, siginfo_t* info, void* context) {
  const int saved = errno;
  const struct sigaction& before = g_chained[static_cast<std::size_t>(sig)];
  if (before.sa_flags & SA_SIGINFO) {
    if (before.sa_sigaction) before.sa_sigaction(sig, info, context);
  } else if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN && before.sa_handler) {
    before.sa_handler(sig);
  }
  wake_input_wait();
  errno = saved;
}

void drain_wake_pipe() {
  std::array<char, 64> bytes{};
  // Several wake bytes end one wait together; the non-blocking read fails once the pipe is empty,
  // which ends the loop.
  while (::read(g_wake[0], bytes.data(), bytes.size()) > 0) {
  }
}

}  // namespace

void prepare_input_wait() {
  if (g_wake[0] >= 0) return;
  int fds[2];
  // On failure the descriptors stay -1 and the wait polls the input alone.
  if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return;
  g_wake = {fds[0], fds[1]};
}

void wake_input_wait() {
  if (g_wake[1] < 0) return;
  const int saved = errno;
  const char byte = 1;
  // A full pipe refuses the byte harmlessly, since the bytes already in it will end the wait.
  [[maybe_unused]] const ssize_t n = ::write(g_wake[1], &byte, 1);
  errno = saved;
}

void wake_input_wait_on(int signal) {
  if (signal <= 0 || signal >= static_cast<int>(g_chained.size())) return;
  prepare_input_wait();
  struct sigaction now {};
  if (::sigaction(signal, nullptr, &now) != 0) return;
  // Chaining a second time would save this handler as its own predecessor, and it would call
  // itself without end.
  if ((now.sa_flags & SA_SIGINFO) && now.sa_sigaction == on_chained_signal) return;
  g_chained[static_cast<std::size_t>(signal)] = now;
  struct sigaction sa {};
  sa.sa_sigaction = on_chained_signal;
  sa.sa_flags = SA_SIGINFO | (now.sa_flags & SA_RESTART);
  sa.sa_mask = now.sa_mask;
  ::sigaction(signal, &sa, nullptr);
}

InputWait wait_for_input(int fd, PollCall poll_call) {
  prepare_input_wait();
  const bool wake = g_wake[0] >= 0;
  for (;;) {
    std::array<pollfd, 2> fds{pollfd{fd, POLLIN, 0}, pollfd{g_wake[0], POLLIN, 0}};
    const int n = poll_call(fds.data(), wake ? 2 : 1, -1);
    if (n < 0) return errno == EINTR || errno == EAGAIN ? InputWait::kSignal : InputWait::kHangup;
    // Signals are reported ahead of input. Input that is ready at the same time is not read here,
    // so the next call finds it.
    if (wake && (fds[1].revents & POLLIN)) {
      drain_wake_pipe();
      return InputWait::kSignal;
    }
    // A terminal that has gone may still read as ready: it has hung up.
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return InputWait::kHangup;
    if (fds[0].revents & POLLIN) return InputWait::kInput;
  }
}

}  // namespace qta
