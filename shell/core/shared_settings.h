// The settings every module shares with the main menu through conf_qta, and
// the records filled from it. One global object each; other parts of the
// shell read and write their fields directly.
#pragma once

#include <array>
#include <cstdint>

#include "platform/fixed_text.h"

namespace qta {

// Settings words of conf_qta line 5 (1-based k, as the file numbers them).
enum SettingsWord : int {
  kWorkFileLocation = 1,
  kOutputDestination = 2,
  kInputFileState = 3,
  kSelectionState = 4,
  kWeightVariable = 5,
  kReportStyle = 6,
  kMacroInterruptSwitch = 7,
  kCommandLanguageFlags = 8,
  kReportOptionBits = 9,
  kKeepScreen = 10,
  kTimingDigits = 11,
  kScreenRowsWord = 12,
  kNextActionCode = 13,
  kMacroFlags = 14,
};

// Texts that name the module (lower- and upper-case tag and name words).
struct ModuleNameWords {
  FixedText<8> tag_lower;     // "qta/3:  "
  FixedText<8> first_lower;   // "nonlin. "
  FixedText<8> second_lower;  // "estimat."
  FixedText<8> tag_upper;
  FixedText<8> first_upper;
  FixedText<8> second_upper;
};

struct SharedSettings {
  FixedText<10> work_directory;
  std::array<std::int16_t, 14> words{};  // words[k - 1] is settings word k
  std::array<std::int16_t, 2> extra_words{};
  std::int16_t data_file_unit = 3;
  std::int16_t variable_count = 0;
  std::int32_t case_count = 0;
  std::int16_t progress_row = 15;  // row of the progress bar (3..20, else 15)
  std::uint8_t scroll_lock = 0;     // Scroll Lock as the key reader last saw it
  FixedText<50> module_title;
  std::int16_t module_title_length = 0;
  FixedText<50> short_module_title;
  std::int16_t short_module_title_length = 0;
  FixedText<40> input_file_name{"noname"};
  FixedText<79> input_file_header;  // header text of the input data file
  FixedText<40> last_saved_file_name;
  FixedText<40> selection_file_name;
  FixedText<80> dialog_text_1;
  FixedText<80> dialog_text_2;
  FixedText<79> job_header;
  // The data file the job header was last made for (blank: none known); not
  // in conf_qta: start-up takes the file open at the last exit.
  FixedText<40> job_header_file;
  ModuleNameWords name_words;
  // Texts over the scrollsheet's row labels, filled by the calling screen.
  std::array<FixedText<64>, 3> label_heading_texts;
  // 0: standard deviations with divisor n; otherwise n - 1 (read by the report header).
  std::int16_t sd_divisor_switch = 0;

  std::int16_t& word(int k) { return words.at(static_cast<std::size_t>(k - 1)); }
  std::int16_t word(int k) const { return words.at(static_cast<std::size_t>(k - 1)); }
};

// Attribute bytes: 1 normal, 2 highlight, 3 prompts and hot keys, 4 frames,
// 5 notice boxes, 6 input fields, 7 and 8 for the graph programs.
struct ColourSettings {
  std::array<std::uint8_t, 8> attribute{0x70, 0x79, 0x74, 0x7F, 0x17, 0x07, 0x07, 0x07};
  std::uint8_t& colour(int k) { return attribute.at(static_cast<std::size_t>(k - 1)); }
  std::uint8_t colour(int k) const { return attribute.at(static_cast<std::size_t>(k - 1)); }
};
constexpr std::array<std::uint8_t, 8> kColourDisplayColours{0x70, 0x79, 0x74, 0x7F, 0x17, 0x07, 0x07, 0x07};
constexpr std::array<std::uint8_t, 8> kMonochromeColours{0x07, 0x07, 0x0F, 0x07, 0x70, 0x70, 0x07, 0x07};

struct PathSettings {
  FixedText<31> data_directory;
  FixedText<41> dbm_file_name;
};

struct DeviceSettings {
  std::int16_t printer_number = 0;  // BIOS printer, 0 = first port
  std::int16_t start_mode = 0;      // child start: 0 by free memory, 1 swap, 2 plain
  std::int16_t third_word = 0;      // carried through
};

struct MenuModuleList {
  std::int16_t count = 0;
  std::array<std::int16_t, 10> modules{};
};

SharedSettings& shared_settings();
ColourSettings& colour_settings();
PathSettings& path_settings();
DeviceSettings& device_settings();
MenuModuleList& menu_module_list();
// Scales the warning sound; 0 silences it.
float& sound_factor();

// Settings word n + 3 (n = 3 gives the report style).
std::int16_t get_settings_word(int n);

}  // namespace qta
