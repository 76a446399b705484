// The Fourier results menu and its three outputs. Plot/transform copies
// the chosen series into the series store as X and Y under their short
// names, runs the transformations screen, copies them back and puts the
// loaded series back as they were.
#include "modules/timeseries/fourier_results.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "modules/timeseries/fourier_records.h"
#include "modules/timeseries/save_series.h"
#include "modules/timeseries/series_sheet.h"
#include "modules/timeseries/series_store.h"
#include "modules/timeseries/timeseries_messages.h"
#include "modules/timeseries/transformations_screen.h"
#include "platform/video_memory.h"
#include "shell/core/key_codes.h"
#include "shell/core/number_special.h"
#include "shell/core/shared_settings.h"
#include "shell/screen/input_context.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/module_screen_parts.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"

namespace qta {

namespace {

constexpr int kTooManySeriesMessage = 35;
// The items take one row per kind from row 7 on; the title of the short names goes in row 17, the
// names in 18 and the note in 19.
constexpr int kItemRow = 7;
constexpr int kNamesRow = 18;
constexpr int kKeyRow = 21;
constexpr std::array<int, 3> kColumnStart{5, 30, 55};
// The X/Y column's REAL takes q: o cycles the output mode.
constexpr std::array<std::string_view, 3> kHotKeys{"abcdefg", "hijklmn", "qprstuw"};
constexpr std::array<std::string_view, 3> kModeTexts{"plot/transform (max: 2 series)", "display (max: 6 series)  ",
                                                    "save                          "};
constexpr std::string_view kSavePrompt = " New file name: ";

void put(int row, int column, std::string_view text) {
  put_text_at(row, column, static_cast<int>(text.size()), text);
}

// Right-aligned and cut to exactly three characters, 7 giving two blanks and 7, so that names
// built from it keep within 8 characters.
std::string three_places(int v) {
  char text[16];
  std::snprintf(text, sizeof text, "%3d", v);
  return std::string(text).substr(0, 3);
}

FourierColumn& column_of(FourierResults& r, int column) {
  return column == 0 ? r.x : column == 1 ? r.y : r.xy;
}

// Kinds 3 and 5 share one slot: the squared magnitude is not stored but formed from the magnitude
// when values are read. The span is writable, which plot_or_transform uses to put transformed
// values back. It covers the whole slot, so callers must cut it to the length of the result.
std::span<float> kind_values(FourierColumn& c, int kind) {
  switch (kind) {
    case 1: return c.re;
    case 2: return c.im;
    case 3:
    case 5: return c.magnitude;
    case 4: return c.phase;
    case 6: return c.periodogram;
    default: return c.spectrum;
  }
}

// The menu's state while it is open.
struct Menu {
  // The columns that the job has filled: X, Y, X/Y.
  std::array<bool, 3> shown{};
  // One bit per item, placed by bit_of; the selection survives an output, so the same series can
  // go to another one.
  std::uint32_t mask = 0;
  int mode = 1;
  // The cursor, with column counted from 0 and kind from 1.
  int column = 0;
  int kind = 1;
  // Shown below the names each time the menu is drawn, until another output replaces it.
  std::string note;
};

// With seven kinds, column 1 and kind 3 give bit 9; the last item has bit 20, well within the 32
// bits of the mask.
int bit_of(int column, int kind) { return column * kResultKinds + kind - 1; }

bool item_offered(const Menu& m, int column, int kind) {
  // The X/Y column's periodogram slot is the smoothing work array.
  return m.shown[static_cast<std::size_t>(column)] && !(column == 2 && kind == 6);
}

std::vector<int> chosen_codes(const Menu& m) {
  std::vector<int> codes;
  for (int c = 0; c < 3; ++c)
    for (int k = 1; k <= kResultKinds; ++k)
      if (item_offered(m, c, k) && (m.mask >> bit_of(c, k) & 1u)) codes.push_back(c * 10 + k);
  return codes;
}

// Draws the whole screen anew from the menu's state, so key handling has just to change that state
// and loop.
void draw_menu(const Menu& m) {
  const SeriesDescriptor& d = series_descriptor();
  option_key_flags().help_topic = 1;
  clear_rows(1, module_screen_rows());
  const SharedSettings& s = shared_settings();
  put_text_at(1, 80 - s.short_module_title_length, s.short_module_title_length, s.short_module_title.view());
  draw_frame(3, 1, 80, 20, 2);
  set_highlight_colour();
  put(3, 22, " Fourier Analysis, plot or transform ");
  set_normal_colour();
  const std::array<std::string, 3> heads{"X: " + d.x_name.str(), "Y: " + d.y_name.str(), "X/Y"};
  for (int c = 0; c < 3; ++c) {
    if (!m.shown[static_cast<std::size_t>(c)]) continue;
    put(5, kColumnStart[static_cast<std::size_t>(c)], heads[static_cast<std::size_t>(c)]);
    for (int k = 1; k <= kResultKinds; ++k) {
      if (!item_offered(m, c, k)) continue;
      const std::string text = std::string(1, kHotKeys[static_cast<std::size_t>(c)][static_cast<std::size_t>(k - 1)]) +
                               " - " + std::string(kResultLabels[static_cast<std::size_t>(k - 1)]);
      const int row = kItemRow + k - 1;
      const int col = kColumnStart[static_cast<std::size_t>(c)];
      const bool chosen = (m.mask >> bit_of(c, k) & 1u) != 0;
      const bool current = c == m.column && k == m.kind;
      if (current) set_input_field_colour();
      put_hot_key_text_at(row, col, 1, 8, text);
      // The normal colour is set again before the selection mark, so the highlight covers the
      // cursor item's text but not the mark.
      set_normal_colour();
      put(row, col + 9, chosen ? "\xFE" : " ");
    }
  }
  put(15, 5, "Use <space> to de/select series");
  put_hot_key_text_at(16, 5, 1, 11, "o - Output:");
  set_input_field_colour();
  put(16, 17, kModeTexts[static_cast<std::size_t>(m.mode - 1)]);
  set_normal_colour();
  if (!m.note.empty()) put(kNamesRow + 1, 5, m.note);
  clear_span_at(kKeyRow, 2, 78);
  put_hot_key_text_at(kKeyRow, 4, 2, 11, "F9  <esc>  ");
  // The execute hint appears once something is chosen, which matches Enter doing nothing on an
  // empty selection.
  if (!chosen_codes(m).empty()) put_hot_key_text_at(kKeyRow, 20, 4, 12, "<cr> execute");
}

void move_to_offered(Menu& m, int dc, int dk) {
  // Steps over items that are not offered and wraps at the ends: up from kind 1 gives (0 - 1 + 7)
  // % 7 + 1 = 7, and right from kind 6 of Y passes X/Y and lands on X. With one column shown, a
  // sideways move comes back to where it began. The limit of 24 steps ends the search when no item
  // is offered.
  for (int step = 0; step < 24; ++step) {
    if (dk != 0) m.kind = (m.kind - 1 + dk + kResultKinds) % kResultKinds + 1;
    if (dc != 0) m.column = (m.column + dc + 3) % 3;
    if (item_offered(m, m.column, m.kind)) return;
  }
}

// Shows the names under their title; false when the truncation question was refused.
bool build_result_short_names(bool ask_truncation, std::span<const int> codes, std::vector<FixedText<8>>& names) {
  const SeriesDescriptor& d = series_descriptor();
  names.clear();
  for (int code : codes) names.push_back(result_short_name(code, d.x_variable, d.y_variable));
  clear_span_at(kNamesRow - 1, 2, 78);
  clear_span_at(kNamesRow, 2, 78);
  put(kNamesRow - 1, 5, " short names of chosen series");
  // Seven names of 8 characters fit in one row at 10 columns each; an eighth would be written over
  // the first.
  for (std::size_t i = 0; i < names.size(); ++i) put(kNamesRow, 5 + 10 * static_cast<int>(i % 7), names[i].view());
  // The question matters just for a plot, where series of N and of K places must share one length.
  // Display and save keep each series at its own length.
  if (!ask_truncation || !mixes_full_and_half(codes)) return true;
  clear_bottom_line();
  set_prompt_colour();
  const int row = module_screen_rows();
  put(row, 1, "real and imaginary parts will be truncated, OK? ");
  set_normal_colour();
  set_output_position(row, 49);
  const int answer = read_yes_no_escape();
  clear_bottom_line();
  // Answer 0 goes ahead; with any other the caller returns to the menu and the selection stays.
  return answer == 0;
}

// A coherency that could not be computed shows and saves as missing.
std::vector<float> shown_values(const FourierResults& results, int code, const SpectrumSize& size) {
  // Works on a copy, so the marker stays in the result store. The exact comparison holds because
  // the marker was stored as it is, without arithmetic on it.
  std::vector<float> v = result_series_values(results, code, size);
  const float marker = not_computed_marker4();
  for (float& x : v)
    if (x == marker) x = series_missing_value();
  return v;
}

// The series store and descriptor, kept while the work arrays stand in them.
struct StoreBackup {
  // The copy is made on construction and put back by the destructor, however the block is left.
  // Copying is deleted because a second object would restore the store a second time.
  std::unique_ptr<SeriesStore> store = std::make_unique<SeriesStore>(series_store());
  SeriesDescriptor descriptor = series_descriptor();
  ~StoreBackup() {
    series_store() = *store;
    series_descriptor() = descriptor;
  }
  StoreBackup() = default;
  StoreBackup(const StoreBackup&) = delete;
  StoreBackup& operator=(const StoreBackup&) = delete;
};

void plot_or_transform(std::span<const int> codes, std::span<const FixedText<8>> names, Menu& m) {
  FourierState& state = fourier_state();
  const bool truncate = mixes_full_and_half(codes);
  // Room for two series: the caller must have checked the limit of this output mode before. With
  // one series lengths[1] stays 0, which the count below relies on.
  std::array<int, 2> lengths{};
  for (std::size_t i = 0; i < codes.size(); ++i)
    lengths[i] = truncate ? state.size.frequencies : result_series_length(codes[i], state.size);
  {
    // The backup must exist before the store is touched, and its block must enclose the copying
    // back, since its end overwrites the store with the loaded series.
    StoreBackup backup;
    SeriesStore& s = series_store();
    SeriesDescriptor& d = series_descriptor();
    // Places beyond the copied lengths then count as missing instead of showing values of the
    // loaded series.
    std::fill(s.values.begin(), s.values.end(), series_missing_value());
    std::fill(s.case_of_place.begin(), s.case_of_place.end(), 0);
    for (std::size_t i = 0; i < codes.size(); ++i) {
      const std::vector<float> v = result_series_values(state.results, codes[i], state.size);
      std::span<float> target = i == 0 ? s.x() : s.y();
      // When truncating, a series of N = 128 places gives just its first 65 values, the same
      // number as a spectrum has.
      std::copy_n(v.begin(), lengths[i], target.begin());
    }
    d.count = static_cast<std::int16_t>(std::max(lengths[0], lengths[1]));
    d.x_first = 1;
    d.x_last = static_cast<std::int16_t>(lengths[0]);
    // The descriptor now describes the copies as if they were loaded series, with Y marked as
    // derived, or as absent when one series was chosen.
    d.x_name = names[0];
    d.y_present = codes.size() > 1 ? 1 : 0;
    d.y_variable = codes.size() > 1 ? kSeriesYDerived : kNoSeriesY;
    d.y_first = codes.size() > 1 ? 1 : 0;
    d.y_last = codes.size() > 1 ? static_cast<std::int16_t>(lengths[1]) : 0;
    d.y_name = codes.size() > 1 ? names[1] : FixedText<8>("NONE");
    run_transformations_screen();
    // The screen may have changed the values in the store, so they go back to their slots over the
    // same lengths[i] places as were copied out; places behind them are not touched.
    for (std::size_t i = 0; i < codes.size(); ++i) {
      // Squares must not go back: their slot is that of the magnitude, which they would replace.
      // The note below tells the user so.
      if (result_kind(codes[i]) == kSquaredMagnitudeKind) continue;
      std::span<float> from = i == 0 ? s.x() : s.y();
      std::span<float> to = kind_values(column_of(state.results, result_column(codes[i])), result_kind(codes[i]));
      std::copy_n(from.begin(), lengths[i], to.begin());
    }
  }
  m.note.clear();
  for (int code : codes)
    if (result_kind(code) == kSquaredMagnitudeKind) m.note = "transformed squared magnitude cannot be saved";
}

void display(std::span<const int> codes, std::span<const FixedText<8>> names, Menu& m) {
  FourierState& state = fourier_state();
  int longest = 0;
  for (int code : codes) longest = std::max(longest, result_series_length(code, state.size));
  // The note goes into the menu and the menu is drawn again, so that the message is on the screen
  // before the sheet opens.
  const bool cut = longest > kMostDisplayRows;
  const int rows = std::min(longest, kMostDisplayRows);
  SeriesSheet sheet;
  sheet.title1 = "Fourier Analysis, selected series";
  if (cut) {
    sheet.title2 = "(first 50 cases)";
    m.note = "only first 50 cases";
    draw_menu(m);
  }
  sheet.rows = rows;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    sheet.headings.push_back(names[i]);
    const std::vector<float> v = shown_values(state.results, codes[i], state.size);
    // The values are laid down series by series, and each heading must have exactly `rows` of
    // them. A shorter series is filled up with 0: with 50 rows, a spectrum of 33 places adds 33
    // values and 17 zeros.
    for (int r = 0; r < rows; ++r)
      sheet.values.push_back(r < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(r)] : 0.0f);
  }
  view_series_sheet(sheet);
}

// 0 saved, 1 not saved (escaped or failed).
int save(std::span<const int> codes, std::span<const FixedText<8>> names) {
  FourierState& state = fourier_state();
  FixedText<40> file;
  FixedText<79> header;
  // Escaping from the file name leaves before any values are gathered or written.
  if (ask_series_file_name(kSavePrompt, file, header) != 0) return 1;
  std::vector<std::vector<float>> values;
  std::vector<SeparateSeries> series;
  int longest = 0;
  for (int code : codes) values.push_back(shown_values(state.results, code, state.size));
  for (const std::vector<float>& v : values) {
    // Each series keeps its own length and starts at place 1; longest gives the writer the extent
    // of the file.
    series.push_back({v, 1, static_cast<int>(v.size())});
    longest = std::max(longest, static_cast<int>(v.size()));
  }
  if (write_separate_series_file(series, names, longest, file, header) != 0) return 1;
  clear_bottom_line();
  put(module_screen_rows(), 1, "file SAVED");
  return 0;
}

// The reconstructed series X: plot or transform, display, save.
void inverse_results_menu() {
  // The reconstructed series already stands in the store as X, so the outputs work on it directly,
  // without a backup or copying back. An output that is carried out ends the menu; other keys and
  // an escaped file name bring it up again.
  for (;;) {
    const SeriesDescriptor& d = series_descriptor();
    clear_rows(1, module_screen_rows());
    draw_frame(3, 1, 80, 20, 2);
    set_highlight_colour();
    put(3, 22, " Fourier Analysis, plot or transform ");
    set_normal_colour();
    put(5, 5, "X: " + d.x_name.str());
    put_hot_key_text_at(8, 8, 1, 21, "p - Plot or transform");
    put_hot_key_text_at(10, 8, 1, 11, "d - Display");
    put_hot_key_text_at(12, 8, 1, 25, "s - Save in separate file");
    put_hot_key_text_at(kKeyRow, 4, 2, 11, "F9  <esc>  ");
    std::uint8_t key = 0;
    const int kind = read_key_code(key);
    if (kind == 2) return;
    if (kind == 1) continue;
    // Setting bit 0x20 turns capitals into small letters, so P and p do the same.
    const char c = static_cast<char>(key | 0x20);
    const std::array<FixedText<8>, 1> names{d.x_name};
    if (c == 'p') {
      run_transformations_screen();
      return;
    }
    SeriesStore& s = series_store();
    if (c == 'd') {
      SeriesSheet sheet;
      sheet.title1 = "Fourier Analysis, selected series";
      sheet.headings = {d.x_name};
      // Places count from 1 and both ends belong to the series, so x_first 3 and x_last 10 give 8
      // rows; the cap is the longest transform.
      const int rows = std::min(d.x_last - d.x_first + 1, kMostTransformPlaces);
      sheet.rows = rows;
      for (int r = 0; r < rows; ++r) {
        sheet.values.push_back(s.x()[static_cast<std::size_t>(d.x_first - 1 + r)]);
        // Rows carry the label of their place in the series, which need not begin at 1.
        sheet.row_labels.push_back(place_label(d.x_first + r));
      }
      view_series_sheet(sheet);
      return;
    }
    if (c == 's') {
      FixedText<40> file;
      FixedText<79> header;
      if (ask_series_file_name(kSavePrompt, file, header) != 0) continue;
      const std::array<SeparateSeries, 1> series{SeparateSeries{s.x(), d.x_first, d.x_last}};
      // The menu closes whether or not the writing succeeded; the message appears on success.
      if (write_separate_series_file(series, names, d.x_last, file, header) == 0) {
        clear_bottom_line();
        put(module_screen_rows(), 1, "file SAVED");
      }
      return;
    }
  }
}

}  // namespace

FixedText<8> result_short_name(int code, int x_variable, int y_variable) {
  const int kind = result_kind(code);
  const int column = result_column(code);
  // A pair name is one letter, three places, V and three places, exactly 8 characters: for
  // variables 3 and 12 the letter is followed by "  3V 12".
  if (column == 2)
    return FixedText<8>(std::string(1, kResultLetters[static_cast<std::size_t>(kind - 1)]) + three_places(x_variable) +
                        "V" + three_places(y_variable));
  // V and the number take four characters, which leaves four for the label.
  return FixedText<8>(std::string(kResultLabels[static_cast<std::size_t>(kind - 1)]) + "V" +
                      three_places(column == 0 ? x_variable : y_variable));
}

int result_series_length(int code, const SpectrumSize& size) {
  return is_full_length_kind(result_kind(code)) ? size.padded : size.frequencies;
}

std::vector<float> result_series_values(const FourierResults& results, int code, const SpectrumSize& size) {
  // The cast is there because kind_values hands out writable spans; nothing is written through it
  // here. The values are copied into `out` before squaring, so the stored magnitudes stay as they
  // are.
  FourierResults& r = const_cast<FourierResults&>(results);
  const std::span<float> v = kind_values(column_of(r, result_column(code)), result_kind(code));
  std::vector<float> out(v.begin(), v.begin() + result_series_length(code, size));
  if (result_kind(code) == kSquaredMagnitudeKind)
    for (float& x : out) x = x * x;
  return out;
}

bool mixes_full_and_half(std::span<const int> codes) {
  bool full = false, half = false;
  // The conditional picks which of the two flags is set, so an empty list leaves both false and
  // counts as not mixed.
  for (int code : codes) (is_full_length_kind(result_kind(code)) ? full : half) = true;
  return full && half;
}

int show_fourier_results(int job_code) {
  if (job_code == 3 || job_code == -3) {
    inverse_results_menu();
    return 1;
  }
  Menu m;
  // Code 2 opens the X column, -2 the Y column and 1 all three; the cursor starts in the first
  // column shown, so that it stands on an offered item.
  m.shown = {job_code == 2 || job_code == 1, job_code == -2 || job_code == 1, job_code == 1};
  m.column = job_code == -2 ? 1 : 0;
  for (;;) {
    draw_menu(m);
    std::uint8_t key = 0;
    const int kind = read_key_code(key);
    if (kind == 2) return 1;
    // Kind 1 brings scan codes, which must be handled before the letters because their numbers can
    // coincide with characters.
    if (kind == 1) {
      if (key == scan_key::kUp) move_to_offered(m, 0, -1);
      else if (key == scan_key::kDown) move_to_offered(m, 0, 1);
      else if (key == scan_key::kLeft) move_to_offered(m, -1, 0);
      else if (key == scan_key::kRight) move_to_offered(m, 1, 0);
      continue;
    }
    const char c = static_cast<char>(key | 0x20);
    if (key == key_code::kSpace) {
      // The exclusive or switches the item on or off; an item that is not offered cannot get its
      // bit set.
      if (item_offered(m, m.column, m.kind)) m.mask ^= 1u << bit_of(m.column, m.kind);
      continue;
    }
    if (c == 'o') {
      // Goes round 1, 2, 3, 1. The selection is left alone, so it may be too large for the new
      // mode; that is tested on Enter.
      m.mode = m.mode % 3 + 1;
      continue;
    }
    // A hot key moves the cursor to its item and switches the item in one go. The flag ends both
    // loops, so one key press changes one item.
    bool moved = false;
    for (int col = 0; col < 3 && !moved; ++col)
      for (int k = 1; k <= kResultKinds && !moved; ++k)
        if (item_offered(m, col, k) && kHotKeys[static_cast<std::size_t>(col)][static_cast<std::size_t>(k - 1)] == c) {
          m.column = col;
          m.kind = k;
          m.mask ^= 1u << bit_of(col, k);
          moved = true;
        }
    // Enter does not pass for a hot key: 0x0D with bit 0x20 set is 0x2D, a minus sign, which is in
    // none of the key lists.
    if (moved || key != key_code::kEnter) continue;
    const std::vector<int> codes = chosen_codes(m);
    if (codes.empty()) continue;
    // This test protects plot_or_transform, which has places for two series, and must come before
    // the names are built and shown.
    if (static_cast<int>(codes.size()) > kMostResultSeries[static_cast<std::size_t>(m.mode - 1)]) {
      sound_beep();
      show_message(kTooManySeriesMessage);
      continue;
    }
    std::vector<FixedText<8>> names;
    // Mode 1 alone asks about truncation; a refusal returns to the menu without any output.
    if (!build_result_short_names(m.mode == 1, codes, names)) continue;
    if (m.mode == 1) plot_or_transform(codes, names, m);
    else if (m.mode == 2) display(codes, names, m);
    else if (save(codes, names) == 0) {
      // Column 12 follows "file SAVED" after one blank. Without the wait the next drawing of the
      // menu would wipe the message at once.
      wait_for_key_at(module_screen_rows(), 12);
    }
  }
}

}  // namespace qta
