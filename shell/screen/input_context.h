// What the key reader knows about the field being typed: the option-entry
// flags of the utility panel's F-keys, the text being edited, the active
// file-name field and variable-entry control word, and the variable names
// of the F10 window (empty spans and null pointers mean "none"). Also the key left
// by the key waits, and the flags that tie warnings and breaks together.
#pragma once

#include <array>
#include <cstdint>
#include <span>


namespace qta {

struct InputContext {
  std::array<std::uint8_t, 10> entry_flags{};  // 129 available, 0 not (F1..F10)
  std::span<char> edited_text;                 // the field the line editor edits
  std::span<char> file_name_field;             // non-empty while a file name is typed
  std::int16_t* file_name_used_length = nullptr;  // that field's used-length word
  bool file_name_too_long = false;  // a character was typed past that field's end (not taken);
                                    // check_file_name refuses the name
  std::int16_t* variable_control_word = nullptr;  // set while variable numbers are typed
  std::span<const char> variable_names;        // 8 characters per variable, for F10

  std::uint8_t& entry_flag(int k) { return entry_flags.at(static_cast<std::size_t>(k - 1)); }
};
InputContext& input_context();

// The key left by wait_key and the other waits: the character, 0 for an
// extended key, FFh after the directory browser was left without a name.
std::int16_t& last_key();

// Set by every warning sound; the next prompted key wait runs the batch
// error report.
std::uint8_t& alert_flag();
// 0 while a computation with a progress bar runs (break keys then go to the
// computation), 1 otherwise.
std::uint8_t& processing_idle_flag();

// Help-topic word: its absolute value is the current screen's help topic; negative = no help.
struct OptionKeyFlags {
  std::int16_t help_topic = 1;
};
OptionKeyFlags& option_key_flags();

// A screen's help topic for as long as the screen runs; the caller's comes
// back when it returns.
class HelpTopicScope {
 public:
  explicit HelpTopicScope(std::int16_t topic) : saved_(option_key_flags().help_topic) {
    option_key_flags().help_topic = topic;
  }
  ~HelpTopicScope() { option_key_flags().help_topic = saved_; }
  HelpTopicScope(const HelpTopicScope&) = delete;
  HelpTopicScope& operator=(const HelpTopicScope&) = delete;

 private:
  std::int16_t saved_;
};

}  // namespace qta
