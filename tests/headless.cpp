// Running programs headless for tests.
#include "tests/headless.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/console.h"

namespace qta::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qta-test-XXXXXX").string();
  // mkdtemp fills in the X's in place, hence the writable string. If it fails, path_ stays empty
  // and the destructor removes nothing.
  char* made = ::mkdtemp(pattern.data());
  path_ = made ? made : "";
}

TempDir::~TempDir() {
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string TempDir::read(const std::string& name) const {
  // A file that can't be opened reads as an empty string.
  std::ifstream in(file(name), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool TempDir::exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

std::string built_program(const std::string& name) { return std::string(QTA_BIN_DIR) + "/" + name; }

RunResult run_headless(const std::string& program, const std::vector<std::string>& arguments, const TempDir& dir,
                       const std::string& keys, const std::map<std::string, std::string>& environment) {
  dir.write("keys.txt", keys);
  // A second run in the same directory must not pick up the first one's leftovers.
  std::remove(dir.file("keys.txt.pos").c_str());
  std::remove(dir.file("screen.txt").c_str());
  std::map<std::string, std::string> env = {
      {"QTA_KEYS", dir.file("keys.txt")},
      {"QTA_SCREEN", dir.file("screen.txt")},
      {"QTA_CLOCK", "2026-03-14 15:09:26"},
      {"QTA_PRINTER", ""},
      {"QTA_DISPLAY", ""},
  };
  // The caller's settings replace the defaults of the same name; those left empty are unset in the
  // child.
  for (const auto& [k, v] : environment) env[k] = v;
  std::string errors = dir.file("stderr.txt");

  pid_t pid = ::fork();
  if (pid == 0) {
    // Only the child changes directory. It leaves by _exit, which skips the test program's own
    // exit handlers: 120 for a directory it can't enter, 127 for a program it can't start.
    if (::chdir(dir.path().c_str()) != 0) ::_exit(120);
    for (const auto& [k, v] : env) {
      if (v.empty()) ::unsetenv(k.c_str());
      else ::setenv(k.c_str(), v.c_str(), 1);
    }
    int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) ::dup2(fd, 2);
    int null_fd = ::open("/dev/null", O_RDWR);
    if (null_fd >= 0) {
      ::dup2(null_fd, 0);
      ::dup2(null_fd, 1);
    }
    std::vector<std::string> args = {program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of args, so args must be complete before the pointers are
    // taken.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  RunResult result;
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A run ended by a signal gives 128 plus its number, so SIGTERM (15) gives 143.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.dumps = read_screen_dumps(dir.file("screen.txt"));
  result.error_output = dir.read("stderr.txt");
  return result;
}

void send_output_to_disk(const TempDir& dir, const std::string& program) {
  RunResult first = run_headless(program, {}, dir, "<Esc>");
  ASSERT_EQ(first.exit_code, 211);
  std::string conf = dir.read("conf_qta");
  ASSERT_GE(conf.size(), 6u * 81);
  conf.replace(4 * 81 + 5, 5, "    2");   // output destination: the disk file
  conf.replace(4 * 81 + 25, 5, "    2");  // report style: SHORT
  std::string line7 = "report.txt";
  line7.resize(40, ' ');
  line7 += "         0";
  line7.resize(79, ' ');
  conf.insert(6 * 81, line7 + "\r\n");
  dir.write("conf_qta", conf);
  dir.write("report.txt", "");
}

void use_script_console(const TempDir& dir, const std::string& keys) {
  dir.write("inproc-keys.txt", keys);
  std::remove(dir.file("inproc-keys.txt.pos").c_str());
  set_console(make_script_console(dir.file("inproc-keys.txt"), dir.file("screen.txt")));
}

ScopedDirectory::ScopedDirectory(const std::string& path) {
  // Stored before the change, since the destructor needs the old directory to go back to.
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path);
}

ScopedDirectory::~ScopedDirectory() {
  std::error_code ec;
  std::filesystem::current_path(previous_, ec);
}

}  // namespace qta::test
