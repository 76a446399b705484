// Starting and waiting for child programs.
#include "platform/child_process.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/io_error.h"

// Finds an executable and runs it as a child while this process waits. The lookup tries the
// program's own directory first and then PATH, and yields a full path that spawn_and_wait can
// start without a search of its own. While the child runs, the console is suspended and SIGINT and
// SIGQUIT are ignored; both are put back even when the start failed.
extern char** environ;

namespace qta {
namespace {

bool is_executable(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string own_install_directory() {
  std::string self(4096, '\0');
  ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
  if (n <= 0) return {};
  // readlink returns the length and adds no terminator, so the string is cut to n; /opt/qta/run
  // then gives /opt/qta/.
  self.resize(static_cast<std::size_t>(n));
  auto slash = self.find_last_of('/');
  return slash == std::string::npos ? std::string() : self.substr(0, slash + 1);
}

std::vector<std::string> program_search_directories() {
  std::vector<std::string> dirs;
  if (std::string own = own_install_directory(); !own.empty()) dirs.push_back(own);
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  // An entry runs to the next colon, or to the end when none is left: "/bin:tools::/opt" adds
  // /bin/ and /opt/.
  while (!rest.empty()) {
    auto colon = rest.find(':');
    std::string_view dir = rest.substr(0, colon);
    // An empty or relative entry would mean the current directory.
    if (!dir.empty() && dir.front() == '/') dirs.emplace_back(std::string(dir) + "/");
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return dirs;
}

bool is_regular_file(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string find_installed_program(std::string_view name) {
  // A slash would let the name reach outside the listed directories, so such a name finds nothing.
  if (name.empty() || name.find('/') != std::string_view::npos) return {};
  for (const std::string& dir : program_search_directories()) {
    std::string candidate = dir + std::string(name);
    if (is_executable(candidate)) return candidate;
  }
  return {};
}

int spawn_and_wait(const std::string& path, const std::vector<std::string>& arguments, ChildOutput after) {
  // argv holds bare pointers into arg0 and copies, so both must stay alive and unresized until
  // posix_spawn returns.
  std::vector<char*> argv;
  std::string arg0 = path;
  argv.push_back(arg0.data());
  std::vector<std::string> copies = arguments;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The child gets the terminal; a Ctrl+C typed for it must not end us.
  struct sigaction ignore {}, old_int {}, old_quit {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  // An ignored signal stays ignored across exec; without this reset the child would inherit that
  // and miss Ctrl+C.
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

  console().suspend();
  pid_t pid = 0;
  // posix_spawn returns its error number, so the failure tests below use rc and not errno.
  int rc = ::posix_spawn(&pid, path.c_str(), nullptr, &attr, argv.data(), environ);
  int status = 0;
  if (rc == 0) {
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (after == ChildOutput::kKeptUntilKey) console().keep_child_output();
  else console().resume();
  // The child may have written files that we hold blocks of.
  drop_read_buffers();
  posix_spawnattr_destroy(&attr);
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);

  if (rc != 0) {
    io_error_word() = rc == ENOMEM ? kDosOutOfMemory : rc == E2BIG ? 10 : rc == ENOEXEC || rc == EACCES ? 11 : kDosFileNotFound;
    return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child ended by a signal has no exit code: SIGTERM, 15, gives 143.
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

void set_child_environment(std::string_view name, std::string_view value) {
  ::setenv(std::string(name).c_str(), std::string(value).c_str(), 1);
}

}  // namespace qta
