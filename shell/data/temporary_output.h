// A scratch file beside a file being written, removed when the writing is
// done. Its name follows from the target's ("~" before the file name, then
// the tag), so that a file left by a killed run goes with the next write of
// that name.
#pragma once

#include <string>
#include <string_view>

namespace qta {

class TemporaryOutput {
 public:
  explicit TemporaryOutput(std::string_view target, std::string_view tag = "");
  ~TemporaryOutput();
  TemporaryOutput(const TemporaryOutput&) = delete;
  TemporaryOutput& operator=(const TemporaryOutput&) = delete;

  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

}  // namespace qta
