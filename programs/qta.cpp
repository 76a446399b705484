// qta: the main menu that starts the module programs.
//
// It stands in for the package's own main menu: it keeps conf_qta, lists
// the six programs (those not installed beside it or on PATH are shown as
// not available), starts the chosen one in the current directory (the data
// directory) and comes back when it ends, saying how it ended.
#include <array>
#include <string>

#include "platform/child_process.h"
#include "platform/console.h"
#include "platform/dos_keyboard.h"
#include "platform/dos_system.h"
#include "platform/host_path.h"
#include "platform/io_error.h"
#include "platform/video_memory.h"
#include "shell/core/units.h"
#include "shell/core/report_state.h"
#include "shell/startup/conf_exchange.h"
#include "shell/startup/module_frame.h"
#include "shell/core/shared_settings.h"
#include "shell/startup/shell_hooks.h"

namespace {

using namespace qta;

struct Program {
  const char* name;
  const char* title;
  int number;  // the next-action code it leaves at a normal end
  const char* help;
  std::string path;
};

std::array<Program, 6> g_programs{{
    {"qta_nln", "Nonlinear estimation", 8, "logit, probit, growth, piecewise and user-specified models", {}},
    {"qta_reg", "Multiple regression", 7, "standard, stepwise and ridge regression, residual analysis", {}},
    {"qta_non", "Nonparametrics and distribution fitting", 4, "rank tests, 2x2 tables, fitting of distributions", {}},
    {"qta_tab", "Tables and banners", 5, "crosstabulations, banner and one-way tables", {}},
    {"qta_tim", "Time series and forecasting", 9, "correlograms, spectra, seasonal ARIMA and forecasts", {}},
    {"qta_anl", "Analytic diagrams", 6, "histograms, box plots, stem-and-leaf, scatterplots", {}},
}};

// How a program ended, from its exit status and the next-action code it
// left in conf_qta.
std::string end_text(const Program& p, int status, int next_action) {
  const std::string name = p.name;
  if (status < 0) return name + " could not be started";
  if (status != 211) return name + " ended unexpectedly (exit status " + std::to_string(status) + ")";
  if (next_action == p.number) return name + " ended normally";
  if (next_action == 0) return name + " was interrupted or stopped by an error";
  if (next_action == 1) return name + " stopped on an error in its batch job";
  return name + " ended";
}

// A directory name cut from the left to fit n columns.
std::string fitted(const std::string& text, std::size_t n) {
  return text.size() <= n ? text : "..." + text.substr(text.size() - (n - 3));
}

void text_at(int row, int column, std::uint8_t attribute, const std::string& text) {
  set_text_attribute(attribute);
  set_output_position(row, column);
  put_text(static_cast<int>(text.size()), text);
}

void draw_menu(int current, const std::string& status) {
  const ColourSettings& c = colour_settings();
  set_output_position(1, 1);
  fill_cells(kScreenColumns * screen_rows(), ' ', c.colour(1));
  set_output_position(1, 1);
  fill_cells(kScreenColumns, ' ', c.colour(4));
  text_at(1, 3, c.colour(4), "QTA  main menu");
  for (int i = 0; i < 6; ++i) {
    const Program& p = g_programs[static_cast<std::size_t>(i)];
    std::string line = " " + std::to_string(i + 1) + "  " + p.name + "  " + p.title;
    line.resize(56, ' ');
    line += p.path.empty() ? "not available " : "              ";
    text_at(5 + 2 * i, 10, i == current ? c.colour(2) : c.colour(1), line);
  }
  const Program& p = g_programs[static_cast<std::size_t>(current)];
  text_at(18, 10, c.colour(1), (std::string(p.name) + ": " + p.help).substr(0, 70));
  text_at(20, 10, c.colour(1), "Data directory:  " + fitted(current_directory(), 53));
  text_at(21, 10, c.colour(1), "Input data file: " + std::string(shared_settings().input_file_name.trimmed()));
  if (!status.empty()) text_at(23, 10, c.colour(3), status);
  set_output_position(screen_rows(), 1);
  fill_cells(kScreenColumns, ' ', c.colour(4));
  text_at(screen_rows(), 2, c.colour(4), "1-6 or arrows: choose   Enter: start   Esc: leave");
  set_cursor_position(1, screen_rows() + 1);
}

void read_settings() {
  console();  // the display is claimed before it is asked about
  const bool mono = detect_display() == 3;
  saved_system_state().monochrome = mono ? 1 : 0;
  colour_settings().attribute = mono ? kMonochromeColours : kColourDisplayColours;
  shared_settings().word(kScreenRowsWord) = 25 | (25 << 8);
  read_exchange_file();
  // The printer destination names the printer device in line 7.
  if (shared_settings().word(kOutputDestination) == 3) report_file_name() = FixedText<42>("prn");
}

// Writes conf_qta; where it cannot be written the menu says so and waits for
// a key, since the program started next (or the next session) would run on
// the old settings.
void save_settings(int current) {
  if (write_exchange_file() == 0) return;
  const std::string detail = take_write_failure_text();
  draw_menu(current, "Settings could not be saved - " + (detail.empty() ? std::string("conf_qta") : detail) +
                         "  (a key goes on)");
  wait_keyboard_key();
}

}  // namespace

int main() {
  install_shell_hooks();
  for (Program& p : g_programs) p.path = find_installed_program(p.name);
  read_settings();
  int current = 0;
  std::string status;
  for (;;) {
    draw_menu(current, status);
    PcKey k = wait_keyboard_key();
    const char ch = static_cast<char>(k & 0xFF);
    if (k == key::kEscape) break;
    if (k == key::kUp) current = (current + 5) % 6;
    else if (k == key::kDown) current = (current + 1) % 6;
    else if (ch >= '1' && ch <= '6') current = ch - '1';
    if (k != key::kEnter && !(ch >= '1' && ch <= '6')) continue;
    const Program& p = g_programs[static_cast<std::size_t>(current)];
    if (p.path.empty()) {
      status = std::string(p.name) + " is not available in this installation";
      continue;
    }
    save_settings(current);
    for (int unit = 1; unit <= 9; ++unit) close_unit(unit);
    const int rc = spawn_and_wait(p.path, {});
    read_settings();
    status = end_text(p, rc, shared_settings().word(kNextActionCode));
  }
  save_settings(current);
  set_output_position(1, 1);
  fill_cells(kScreenColumns * screen_rows(), ' ', 0x07);
  set_cursor_position(1, 1);
  exit_program(0);
}
