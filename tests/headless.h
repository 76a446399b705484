// Headless runs of whole programs: a fresh directory, a key script, the
// dumped screens, the files left behind and the exit code.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/screen_dumps.h"

namespace qta::test {

// A fresh temporary directory, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  std::string path_;
};

struct RunResult {
  int exit_code = -1;
  std::vector<ScreenDump> dumps;
  std::string error_output;
};

// Full path of a program built by this project.
std::string built_program(const std::string& name);

// Runs the program in `dir` with the key script and a fixed clock; extra
// environment settings are added (an empty value removes a setting).
RunResult run_headless(const std::string& program, const std::vector<std::string>& arguments, const TempDir& dir,
                       const std::string& keys, const std::map<std::string, std::string>& environment = {});

// Runs the program once in `dir` (leaving with Esc), then sets the output of
// its conf_qta to the disk report file "report.txt" (empty) in style SHORT.
void send_output_to_disk(const TempDir& dir, const std::string& program);

// Makes this process's console the script back end with these keys; its
// dumps go to dir/screen.txt. Running out of keys ends the test program.
void use_script_console(const TempDir& dir, const std::string& keys);

// Changes into a directory for the life of the object (in-process tests of
// routines that use the current directory).
class ScopedDirectory {
 public:
  explicit ScopedDirectory(const std::string& path);
  ~ScopedDirectory();

 private:
  std::string previous_;
};

}  // namespace qta::test
