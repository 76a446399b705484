// Series input screen and load.
#include "modules/timeseries/series_input.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "modules/timeseries/series_store.h"
#include "modules/timeseries/timeseries_messages.h"
#include "shell/core/byte_codec.h"
#include "shell/core/key_codes.h"
#include "shell/core/number_fields.h"
#include "shell/core/number_special.h"
#include "shell/core/report_state.h"
#include "shell/core/shared_settings.h"
#include "shell/core/units.h"
#include "shell/data/case_reader.h"
#include "shell/data/case_value.h"
#include "shell/data/data_file_format.h"
#include "shell/data/input_file_panel.h"
#include "shell/data/selection_condition.h"
#include "shell/data/selection_panel.h"
#include "shell/data/value_entry.h"
#include "shell/output/report_destination.h"
#include "shell/output/report_header.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"
#include "shell/screen/input_context.h"
#include "shell/screen/messages.h"
#include "shell/screen/progress_bar.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"

namespace qta {

namespace {

// The frame holds the title and the series menu and ends above the
// input-file panel: the panel writes its rows to the line end, and the
// name entry clears the bottom rows, so no frame line may cross them.
constexpr int kFrameHeight = 10;
// The first row below the ten-row frame.
constexpr int kPanelRow = 11;
// The load report stands from row 20 in a frame of its own, at most four
// lines: its block (rows 19 to 24) takes the status footer's row, which has
// served once loading starts.
constexpr int kReportRow = 20;
constexpr int kMostReportLines = 4;
constexpr int kFooterRow = 23;
// Holds the footer within the rows that LoadReport::show clears, 19 to 24; outside them it would
// stay on the screen beside the load report.
static_assert(kFooterRow >= kReportRow - 1 && kFooterRow <= kReportRow + kMostReportLines);
constexpr int kReportStyleBrief = 1;

// Only state 3 counts as open; enter_series puts a higher state back to 2.
bool file_open() { return shared_settings().word(kInputFileState) == 3; }

// Variable numbers start at 1 and the names stand 8 characters apart, so variable 3 takes
// characters 16 to 23. A number outside the table gives an empty name.
FixedText<8> variable_name(int v) {
  const std::span<const char> names = data_file_variable_names();
  const auto at = static_cast<std::size_t>(8 * (v - 1));
  if (v < 1 || at + 8 > names.size()) return FixedText<8>("");
  return FixedText<8>(std::string_view(names.data() + at, 8));
}

// The code is brought to a four-byte float even from an eight-byte file, the form in which
// load_series hands the values to the loader. A number outside the table gives a special value
// instead of reading past its end.
float missing_code(int v) {
  const std::span<const std::byte> missing = data_file_missing_values();
  const bool eight = data_description().value_width == 8;
  const auto w = static_cast<std::size_t>(eight ? 8 : 4);
  const auto at = static_cast<std::size_t>(v - 1) * w;
  // The test for v < 1 must come first: at has wrapped round to a huge number by then, and at + w
  // can wrap back to a small one.
  if (v < 1 || at + w > missing.size()) return special_value4(-1);
  if (!eight) return real4_from_bits(get_u32le(missing, at));
  return static_cast<float>(get_f64le(missing, at));
}

// Names and missing codes of the chosen variables, after a change of file too.
void take_variables() {
  SeriesDescriptor& d = series_descriptor();
  const int variables = shared_settings().variable_count;
  // A new file may have fewer variables: choice 12 in a file of 8 becomes 8, and in a file without
  // variables it becomes 0, which counts as not chosen.
  if (d.x_variable > variables) d.x_variable = static_cast<std::int16_t>(variables);
  if (d.y_variable > variables) d.y_variable = static_cast<std::int16_t>(variables);
  if (d.x_variable > 0) {
    d.x_name = variable_name(d.x_variable);
    d.x_missing_code = missing_code(d.x_variable);
  }
  // Y starts with the code of X, which is what a copy of X needs; a variable of its own replaces
  // it below.
  d.y_missing_code = d.x_missing_code;
  if (d.y_variable > 0) {
    d.y_name = variable_name(d.y_variable);
    d.y_missing_code = missing_code(d.y_variable);
  } else if (d.y_variable == kSeriesYCopy) {
    d.y_name = FixedText<8>("serX.bak");
  } else {
    d.y_name = FixedText<8>("NONE");
  }
}

// The limit for missing runs is left as it is, since it does not depend on the file.
void forget_choice() {
  SeriesDescriptor& d = series_descriptor();
  d.count = 0;
  d.x_variable = 0;
  d.y_variable = kNoSeriesY;
  d.x_name = FixedText<8>("");
  d.y_name = FixedText<8>("NONE");
}

// The result both picks the footer text and decides whether Enter loads: 1 asks for a file and X,
// 2 for the selection, and only 3 lets load_series run.
int status_code() {
  if (!file_open() || series_descriptor().x_variable < 1) return 1;
  if (shared_settings().word(kSelectionState) < 2) return 2;
  return 3;
}

// The first letter is written a second time in the prompt colour to mark it as the key of the
// item.
void draw_item(int row, std::string_view text) {
  set_normal_colour();
  put_text_at(row, 6, static_cast<int>(text.size()), text);
  set_prompt_colour();
  put_text_at(row, 6, 1, text.substr(0, 1));
  set_normal_colour();
}

// Values stand at the same row and column as the entry fields of choose_x, choose_y and
// choose_max_run, so a field opens right over the value it changes; move both together.
void draw_values() {
  const SeriesDescriptor& d = series_descriptor();
  // The rows are cleared first, since a shorter value would leave the end of the old one standing.
  for (int row = 5; row <= 9; ++row) clear_span_at(row, 2, 78);
  draw_item(5, "x - variable X:");
  draw_item(7, "y - variable Y (None/X.bak/other):");
  draw_item(9, "m - Missing data sequence substitution; max length:");
  // Up and down over the three items, standing on the frame's left side.
  draw_arrow_keys_hint(5, 1, 1);
  set_highlight_colour();
  char text[32];
  if (d.x_variable > 0) {
    std::snprintf(text, sizeof text, "%4d  %s", d.x_variable, d.x_name.str().c_str());
    put_text_at(5, 23, static_cast<int>(std::string_view(text).size()), text);
  }
  if (d.y_variable > 0) std::snprintf(text, sizeof text, "%4d  %s", d.y_variable, d.y_name.str().c_str());
  else std::snprintf(text, sizeof text, "%s", d.y_variable == kSeriesYCopy ? "serX.bak" : "NONE");
  put_text_at(7, 43, static_cast<int>(std::string_view(text).size()), text);
  std::snprintf(text, sizeof text, "%3d", d.max_missing_run);
  put_text_at(9, 58, 3, text);
  set_normal_colour();
  clear_span_at(kFooterRow, 2, 78);
  set_input_field_colour();
  static constexpr std::string_view kFooters[] = {" define FILE and VARIABLES", " set SELECT", " <cr> - continue to next menu"};
  const std::string_view footer = kFooters[status_code() - 1];
  put_text_at(kFooterRow, 2, static_cast<int>(footer.size()), footer);
  set_normal_colour();
}

// The order matters: the rule row, 10 - 3 = 7, is also the row of item y, so the rule is replaced
// by plain frame sides and blanks before draw_values writes there.
void draw_screen() {
  option_key_flags().help_topic = 1;
  clear_rows(1, module_screen_rows());
  draw_module_screen(1, kFrameHeight, 1);
  // The menu runs down to the frame's last row: no footer rule.
  const int rule = kFrameHeight - 3;
  set_frame_colour();
  put_char_at(rule, 1, frame_style(1)[kVertical]);
  put_char_at(rule, 80, frame_style(1)[kVertical]);
  set_normal_colour();
  clear_span_at(rule, 2, 78);
  draw_values();
}

// A number in the field at the row and column, checked at column + 4.
bool enter_number(int row, int column, int minimum, int maximum, std::int16_t& value) {
  // A number out of range brings the field back with the starting value. value is changed only on
  // success, so after Escape the caller still has the old one.
  for (;;) {
    ValueFieldSpec field{.row = row, .column = column, .width = 4, .length = 4, .real = false, .variable = 0,
                         .error_row = row, .error_column = column + 4, .decimals = 0};
    int cursor = 1;
    std::int16_t entered = value;
    if (enter_value(field, cursor, entered) == 1) return false;
    if (check_value_range(row, column + 4, entered, minimum, maximum) == 0) {
      value = entered;
      return true;
    }
  }
}

void refuse(std::string_view text) {
  sound_beep();
  clear_rows(module_screen_rows(), 1);
  put_text_at(module_screen_rows(), 1, static_cast<int>(text.size()), text);
}

// The field opens on the present choice, or on 1 when there is none, and Escape keeps what was
// there. The name and missing code are taken afresh in both cases.
void choose_x() {
  SeriesDescriptor& d = series_descriptor();
  if (!file_open()) return refuse("first DEFINE INPUT files ");
  std::int16_t v = std::max<std::int16_t>(d.x_variable, 1);
  if (enter_number(5, 23, 1, shared_settings().variable_count, v)) d.x_variable = v;
  take_variables();
}

// Each press moves one step round: none or a derived Y becomes the copy of X, the copy opens the
// field for a variable number, and a variable goes back to none. Escape in the field also ends at
// none.
void choose_y() {
  SeriesDescriptor& d = series_descriptor();
  if (!file_open()) return refuse("first DEFINE INPUT files ");
  if (d.x_variable < 1) return refuse("first SET X");
  if (d.y_variable == kNoSeriesY || d.y_variable == kSeriesYDerived) {
    d.y_variable = kSeriesYCopy;
  } else if (d.y_variable == kSeriesYCopy) {
    std::int16_t v = d.x_variable;
    clear_span_at(7, 43, 8);  // the 4-wide field would leave the tail of "serX.bak" beside it
    d.y_variable = enter_number(7, 43, 1, shared_settings().variable_count, v) ? v : kNoSeriesY;
  } else {
    d.y_variable = kNoSeriesY;
  }
  take_variables();
}

void choose_max_run() {
  SeriesDescriptor& d = series_descriptor();
  std::int16_t v = d.max_missing_run;
  if (enter_number(9, 58, 0, kMostMissingRun, v)) d.max_missing_run = v;
}

// Both conditions are needed for a report: a destination other than 1 and a style above brief. The
// load report, the series header and, through reports_on, the printed plot depend on this one
// test.
bool reports_to_file() {
  return shared_settings().word(kOutputDestination) != 1 && shared_settings().word(kReportStyle) > kReportStyleBrief;
}

void report_series_variable(std::string_view label, int variable, const FixedText<8>& name, float code) {
  clear_report_line();
  put_text_in_line(1, 2, label);
  char number[8];
  // A copied Y has no variable of its own; a number below 0 would be printed as 0.
  std::snprintf(number, sizeof number, "%3d", std::max(variable, 0));
  put_text_in_line(4, 3, number);
  put_text_in_line(10, 8, name.view());
  put_text_in_line(18, 7, "; MD = ");
  // put_real4 takes its format and target from this shared field, so the field is filled in first.
  // Position 25 is the column right after "; MD = ", which takes columns 18 to 24.
  OutputField& f = output_field();
  f.width = 8;
  f.decimals = 2;
  f.position = 25;
  f.flags = field_flag::kIntoReportLine;
  put_real4(code);
  end_report_line();
}

void report_series_header() {
  if (!reports_to_file()) return;
  const SeriesDescriptor& d = series_descriptor();
  print_report_header();
  clear_report_line();
  put_text_in_line(1, 7, "SERIES:");
  end_report_line();
  report_series_variable("X:", d.x_variable, d.x_name, d.x_missing_code);
  // The same test on y_variable sets y_present in load_series, so a copy of X is listed as well.
  if (d.y_variable >= 0) report_series_variable("Y:", d.y_variable, d.y_name, d.y_missing_code);
  print_selection_condition();
  fill_output_line_with_rule(79);
  end_report_line();
}

// The load report: lines from row 20 and, when reporting, in the report.
// The case counts stand at column 12, 20 wide; the replaced values at
// column 13, 49 wide.
struct LoadReport {
  struct Line {
    int column;
    int width;
    std::string text;
  };
  std::vector<Line> lines;
  // load_series adds at most two count lines and two lines of replaced values, which is the four
  // that kMostReportLines allows for; a fifth kind of line would need more rows.
  void add(int column, int width, std::string text) { lines.push_back({column, width, std::move(text)}); }
  void show() {
    if (lines.empty()) return;
    const int rows = static_cast<int>(lines.size());
    // Clears the whole block whatever the number of lines, while the frame is drawn just two rows
    // higher than the lines it holds.
    clear_rows(kReportRow - 1, kMostReportLines + 2);
    draw_frame(kReportRow - 1, 10, 54, rows + 2, 1);
    for (int k = 0; k < rows; ++k) {
      const Line& line = lines[static_cast<std::size_t>(k)];
      put_text_at(kReportRow + k, line.column, line.width, line.text);
    }
    if (!reports_to_file()) return;
    for (const Line& line : lines) {
      clear_report_line();
      // In the report the lines start at column 1; column and width are for the screen only.
      put_text_in_line(1, static_cast<int>(line.text.size()), line.text);
      end_report_line();
    }
    fill_output_line_with_rule(79);
    end_report_line();
    skip_report_lines(1);
  }
};

// Both texts passed in are 15 characters long, so with the five-digit number they fill the 20
// columns of the screen line: 42 gives three blanks and "42 cases accepted".
std::string case_count_line(int count, std::string_view text) {
  char line[32];
  std::snprintf(line, sizeof line, "%5d%s", count, std::string(text).c_str());
  return line;
}

std::string replaced_line(int replaced, char letter) {
  char line[64];
  // The letter at column 25, the rest from column 27: 49 characters.
  std::snprintf(line, sizeof line, "%4d cases with MD were %c replaced by local means", replaced, letter);
  return line;
}

// 0 loaded, 1 shown again, 2 the reader stopped.
int load_series() {
  // Reads the cases through the selection into the loader and sets the descriptor only from a
  // finished load, so a stop or a refusal for long missing runs leaves its counts and places as
  // they were.
  SeriesDescriptor& d = series_descriptor();
  SeriesStore& store = series_store();
  const bool y_variable = d.y_variable > 0;
  SeriesLoader loader(store, d.y_variable, d.max_missing_run, d.x_missing_code, d.y_missing_code);
  const bool eight = data_description().value_width == 8;
  const int variables = std::max<int>(1, shared_settings().variable_count);
  // One case: the case-number bytes followed by all values at the file's width, so 10 variables of
  // 4 bytes take 40 bytes besides the number.
  std::vector<std::byte> record(static_cast<std::size_t>(kCaseNumberBytes + (eight ? 8 : 4) * variables));
  const std::int32_t cases = shared_settings().case_count;
  // A destination set on the panel during the session is opened here, before
  // the load report is written to it; one already open is kept.
  open_report_output();
  // Reading starts from the first case whatever was read before, as on a second try after a
  // refused load.
  rewind_data_file();
  open_case_progress_bar();
  for (std::int32_t i = 1; i <= cases; ++i) {
    const int result = read_next_case(i, record);
    // A case left out by the reader is not passed on, so the loader gets case numbers with gaps:
    // it is given i itself to keep the link from a place to its case.
    if (result == kCaseLeftOut) continue;
    if (result == kCaseStop) {
      finish_progress_bar();
      return 2;
    }
    // y stays 0 when Y is a copy or absent; the loader was given y_variable and can tell these
    // from a real value.
    float x = 0.0f, y = 0.0f;
    get_case_value_real4(record, d.x_variable, x);
    if (y_variable) get_case_value_real4(record, d.y_variable, y);
    const SeriesLoader::Step step = loader.add_case(i, x, y);
    if (step == SeriesLoader::Step::kFull) {
      sound_beep();
      show_message(kTooManyCasesMessage);
    }
    // Any answer other than kGoOn ends the reading, but what was taken so far still goes through
    // finish() and is judged there.
    if (step != SeriesLoader::Step::kGoOn) break;
  }
  finish_progress_bar();
  const SeriesLoader::Result r = loader.finish();
  if (r.refused_runs) {
    sound_beep();
    show_message(kLongMissingRunMessage);
    return 1;
  }
  const int n = r.values;
  d.count = static_cast<std::int16_t>(n);
  d.x_first = 1;
  d.x_last = static_cast<std::int16_t>(n);
  d.y_present = d.y_variable >= 0 ? 1 : 0;
  d.y_first = 1;
  // Without Y its places run from 1 to 0, an empty range.
  d.y_last = static_cast<std::int16_t>(d.y_present ? n : 0);
  // The notice stands on the bottom row, clear of the report's frame.
  const int bottom = module_screen_rows();
  show_output_status(bottom, 32, shared_settings().word(kOutputDestination));
  report_series_header();
  LoadReport report;
  if (r.cases_read < cases) report.add(12, 20, case_count_line(r.cases_read, " cases read    "));
  // A load refused for too few values still says how many it kept, so the
  // key prompt that follows is not left without its reason.
  if (n < cases || n < 3) report.add(12, 20, case_count_line(n, " cases accepted"));
  if (r.replaced_x > 0) report.add(13, 49, replaced_line(r.replaced_x, 'X'));
  if (y_variable && r.replaced_y > 0) report.add(13, 49, replaced_line(r.replaced_y, 'Y'));
  report.show();
  // Takes down the output notice, which stood only while the header and load report were being
  // written.
  clear_span_at(bottom, 32, 30);
  // A series needs at least 3 values. The report is already on the screen, and the key prompt
  // holds it there before enter_series draws its own screen over it.
  if (n < 3) {
    sound_beep();
    d.count = 0;
    prompt_any_key_bottom();
    return 1;
  }
  // Leaves the file at its start again for whoever reads it next.
  rewind_data_file();
  set_option_keys(0x37F);
  return 0;
}

}  // namespace

bool reports_on() { return reports_to_file(); }

// Returns 0 with the series loaded and 1 when the user leaves or the reader stopped. The panel
// reads the keys, and those for the series items come back through key and are handled here.
int enter_series() {
  SharedSettings& settings = shared_settings();
  if (settings.word(kInputFileState) > 2 && !file_open()) settings.word(kInputFileState) = 2;
  draw_screen();
  // A copy, not a reference: it is compared after each run of the panel to notice another file
  // even when the panel does not report a change.
  FixedText<40> file_before = settings.input_file_name;
  for (;;) {
    int key = 0;
    const int changed = run_input_file_panel(kPanelRow, kPanelDataFile | kPanelSelect, true, key,
                                             [](bool) { draw_values(); });
    if (changed == 1 || !(settings.input_file_name == file_before)) {
      // Variable numbers mean nothing in another file, so the choice is dropped. A change with the
      // same file still open keeps it, and only names and missing codes are taken again.
      if (!(settings.input_file_name == file_before) || !file_open()) forget_choice();
      file_before = settings.input_file_name;
      take_variables();
    }
    draw_values();
    if (key == key_code::kEscape) {
      // With X chosen, Escape only drops the choice and stays on the screen; a second Escape
      // leaves.
      if (series_descriptor().x_variable > 0) {
        forget_choice();
        draw_screen();
        continue;
      }
      // The offer to save comes before leaving, and only for an active selection with unsaved
      // changes.
      if (selection_active() != 0 && check_selection_unsaved() != 0) offer_to_save_selection();
      set_highlight_colour();
      put_text_at(15, 6, 10, " Wait ... ");
      set_normal_colour();
      return 1;
    }
    if (key == key_code::kEnter) {
      if (status_code() != 3) continue;
      const int loaded = load_series();
      if (loaded == 0) return 0;
      if (loaded == 2) return 1;
      // The load report or a message has been written over the screen, so all of it is drawn again
      // before the next choice.
      draw_screen();
      continue;
    }
    // Codes from 256 up must stop here: the cast to char below would keep only the low byte, and
    // 376 (0x178) would act as x.
    if (key >= 256) continue;
    // Setting bit 0x20 lets capitals work too: X (0x58) becomes x (0x78).
    switch (static_cast<char>(key | 0x20)) {
      case 'x': choose_x(); break;
      case 'y': choose_y(); break;
      case 'm': choose_max_run(); break;
      default: break;
    }
    draw_values();
  }
}

}  // namespace qta
