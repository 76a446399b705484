// The help viewer.
#include "shell/startup/help_viewer.h"


#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/child_process.h"
#include "platform/host_path.h"
#include "platform/io_error.h"
#include "shell/core/units.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/screen_text.h"
#include "shell/startup/module_frame.h"
#include "shell/startup/utility_panel.h"
#include "shell/core/key_codes.h"

namespace qta {
namespace {

constexpr int kHelpUnit = 8;
constexpr std::string_view kGeneralTitle =
    " QTA/HELP: F1,2,...6;  <PgUp>; <PgDn>;  <cr>-pgm/help;  F8-DOS;  <esc>-return   ";

// The program names of the package, by module number (1..27); the modules
// of this system are 4 to 9.
constexpr std::array<std::string_view, 28> kModulePrograms = {
    "",        "",        "",        "",        "QTA_NON", "QTA_TAB", "QTA_ANL", "QTA_REG", "QTA_NLN", "QTA_TIM",
    "",        "",        "",        "",        "",        "",        "",        "",        "",        "",
    "",        "",        "",        "",        "",        "",        "",        ""};

struct Viewer {
  std::int16_t mode = 0;
  int page = 1;
  int last_page = 6;
  int row = 1;
  std::array<char, 160> line{};
};

// One 82-byte window at the position: false when it cannot be read whole.
bool read_window(std::int32_t position, std::array<char, kHelpLineBytes>& window) {
  std::int32_t n = read_file_at(unit_table().handle_of(kHelpUnit), static_cast<std::uint32_t>(position),
                                std::as_writable_bytes(std::span(window)));
  if (n != kHelpLineBytes) {
    io_error_word() = 0;
    return false;
  }
  return true;
}

// The shown length of the line in the window, and the start of the next line.
int line_in_window(const std::array<char, kHelpLineBytes>& window, std::int32_t& position) {
  for (int i = 0; i < 81; ++i) {
    if (!is_line_end(static_cast<std::uint8_t>(window[static_cast<std::size_t>(i)]))) continue;
    if (i >= 80) break;
    position += i + 1;
    if (is_line_end(static_cast<std::uint8_t>(window[static_cast<std::size_t>(i + 1)]))) position += 1;
    return i;
  }
  // No end among the first 80 bytes: 80 characters, the next line at the 81st.
  if (is_line_end(static_cast<std::uint8_t>(window[80]))) {
    position += 81;
    if (is_line_end(static_cast<std::uint8_t>(window[81]))) position += 1;
  } else {
    position += 80;
  }
  return 80;
}

// Reads one page from `position`; draws it when `draw`. The result tells how
// the page ended: 1 by its 24th line or a marker line, 0 at the file's end.
int read_page(std::int32_t& position, bool draw, Viewer& v, bool module_help) {
  std::array<char, kHelpLineBytes> window{};
  v.row = 1;
  for (int line = 1; line <= kHelpPageLines; ++line) {
    if (!read_window(position, window)) return 0;
    if (module_help && line > 1 && std::string_view(window.data(), 4) == "HELP") return 1;
    const int length = line_in_window(window, position);
    if (draw) {
      // The row is cleared first, so that nothing of the page before shows
      // behind a shorter line.
      clear_rows(v.row, 1);
      if (length > 0) put_text_at(v.row, 1, length, std::string_view(window.data(), static_cast<std::size_t>(length)));
    }
    ++v.row;
  }
  return 1;
}

void scan_module_help(Viewer& v) {
  HelpPageTable& t = help_page_table();
  t = HelpPageTable{};
  t.start[1] = 0;
  t.count = 1;
  v.last_page = 0;
  std::int32_t position = 0;
  // The table holds ten pages: a longer file offers its first ten.
  while (t.count <= kMaxHelpPages) {
    if (read_page(position, false, v, true) == 0) break;
    v.last_page = t.count;
    if (t.count == kMaxHelpPages) break;
    ++t.count;
    t.start[static_cast<std::size_t>(t.count)] = position;
  }
}

std::string module_title() {
  return " " + module_help_code() + "/HELP:  Type page number, <PgUp>, <PgDn>, <cr>-qta/help, F8-DOS, <esc>-exit ";
}

void show_page(Viewer& v) {
  std::int32_t position = v.mode == 0 ? (v.page - 1) * kHelpPageBytes
                                      : help_page_table().start[static_cast<std::size_t>(std::clamp(v.page, 1, kMaxHelpPages))];
  read_page(position, true, v, v.mode != 0);
  const int bottom = rows_from_bottom(0);
  if (v.row < bottom) clear_rows(v.row, bottom - v.row);
  set_input_field_colour();
  std::string title = v.mode == 0 ? std::string(kGeneralTitle) : module_title();
  title.resize(80, ' ');
  put_text_at(bottom, 1, 80, title);
  set_normal_colour();
}

// Opens the mode's file on unit 8: false when it cannot be had.
bool open_help(Viewer& v, std::int16_t topic) {
  std::string name = v.mode == 0 ? "QTA.HLP" : module_help_code() + ".HLP";
  std::string path = find_help_file(name);
  if (!path.empty()) {
    close_unit(kHelpUnit);
    io_error_word() = 0;
    DosHandle h = open_file_rw(path);
    if (h != kClosedHandle) {
      unit_table().handle_of(kHelpUnit) = h;
      unit_table().position_of(kHelpUnit) = 0;
      unit_name_table().of(kHelpUnit) = UnitName(name);
    }
  }
  if (path.empty() || unit_table().handle_of(kHelpUnit) == kClosedHandle) {
    io_error_word() = 0;
    show_message_text(25, " Help file not found     ");
    return false;
  }
  if (v.mode == 0) {
    v.last_page = 6;
  } else {
    scan_module_help(v);
    v.page = std::clamp<int>(topic, 1, std::max(v.last_page, 1));
  }
  show_page(v);
  return true;
}

}  // namespace

HelpPageTable& help_page_table() {
  static HelpPageTable t;
  return t;
}

std::string module_program_name(int module) {
  return module >= 1 && module < static_cast<int>(kModulePrograms.size())
             ? std::string(kModulePrograms[static_cast<std::size_t>(module)])
             : std::string();
}

std::string module_help_code() {
  std::string name = module_program_name(module_number());
  return name.size() >= 7 ? name.substr(4, 3) : std::string("QTA");
}

bool is_line_end(std::uint8_t byte) { return byte == 13 || byte == 10; }

std::string find_help_file(const std::string& name) {
  // Help texts are read, never run: the current directory may hold them.
  HostPath here = host_path(name);
  if (here.kind == HostPath::Kind::kFile && is_regular_file(here.path)) return here.path;
  for (const std::string& dir : program_search_directories()) {
    HostPath hp = host_path(dir + name);
    if (hp.kind == HostPath::Kind::kFile && is_regular_file(hp.path)) return hp.path;
  }
  return {};
}

void help_viewer(std::int16_t& topic) {
  Viewer v;
  v.mode = topic;
  save_whole_screen();
  v.page = 1;
  bool open = open_help(v, topic);
  while (open) {
    std::uint8_t k = 0;
    read_key(k);
    if (k == key_code::kEscape) break;
    if (k == key_code::kEnter) {
      if (v.mode == 0 && topic > 0) {
        v.mode = topic;
      } else {
        if (topic == 0) show_message(20);
        v.mode = 0;
      }
      v.page = 1;
      open = open_help(v, topic);
      continue;
    }
    if (k >= '1' && k <= '9') {
      if (v.mode != 0 && k - '0' <= v.last_page) {
        v.page = k - '0';
        show_page(v);
      }
      continue;
    }
    if (k != 0) continue;
    std::uint8_t scan = 0;
    read_key(scan);
    if (scan >= 0x3B && scan <= 0x40 && v.mode == 0) {
      v.page = scan - 0x3B + 1;
      show_page(v);
    } else if (scan == scan_key::kPgUp) {
      v.page = std::max(1, v.page - 1);
      show_page(v);
    } else if (scan == scan_key::kPgDn) {
      v.page = std::max(1, std::min(v.page + 1, v.last_page));
      show_page(v);
    } else if (scan == scan_key::kF8) {
      clear_to_bottom(1);
      std::int16_t cursor = 1, used = 1;
      std::fill(v.line.begin(), v.line.end(), ' ');
      command_prompt(cursor, used, v.line);
      show_page(v);
    }
  }
  close_unit(kHelpUnit);
  io_error_word() = 0;
  pop_screen_area();
}

}  // namespace qta
