// A file written under a temporary name beside its target and put in the
// target's place only when whole, so that a failed or cut-short write leaves
// the old file as it was. The temporary name follows from the target's ("~"
// before the file name, then the tag), so that a file left by a killed run
// goes with the next write of that name.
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
  // Puts the temporary file (closed by the caller) in the target's place:
  // true done; false the target stands as it was.
  bool commit();

 private:
  std::string target_;
  std::string name_;
  bool committed_ = false;
};

}  // namespace qta
