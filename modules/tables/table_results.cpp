// The results stage: banner table, slices and the crosstabulation display.
#include "modules/tables/table_results.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "modules/tables/banner_table.h"
#include "modules/tables/computed_tables_list.h"
#include "modules/tables/crosstab_display.h"
#include "modules/tables/table_slices.h"
#include "modules/tables/table_work_space.h"
#include "platform/video_memory.h"
#include "shell/core/key_codes.h"
#include "shell/data/data_file_format.h"
#include "shell/data/selection_condition.h"
#include "shell/data/value_labels.h"
#include "shell/output/framed_scrollsheet.h"
#include "shell/screen/flush_keyboard.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "shell/screen/input_context.h"

namespace qta {
namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }

void put_at(int row, int column, std::string_view text) {
  put_text_at(row, column, static_cast<int>(text.size()), text);
}

std::string line62(std::string text) {
  text.resize(62, ' ');
  return text;
}

// Indexed by the numeric value of BannerContent, so the order must follow that enumeration.
constexpr std::array<std::string_view, 4> kBannerHeadings{"(count)   ", "(column %)", "(row %)   ", "(total %) "};

// Rebuilds the matrix, headings and cell texts for each display, so a change of content or format
// needs no other update.
void show_banner_matrix(const TableWorkSpace& ws, const BannerShape& shape, BannerContent content,
                        BannerFormat format) {
  std::vector<float> matrix = build_banner_matrix(ws, count_cells(), shape, content);
  const bool spread = format == BannerFormat::kSpread;
  const BannerTexts texts = spread ? build_banner_headings_spread(ws, shape, value_label_of)
                                   : build_banner_headings_compressed(ws, shape, value_label_of);
  // The title is three fields of 62 characters joined without separators; the padding is what
  // keeps each line in its place.
  const std::string title = line62("Banner Crosstabulation") +
                            line62(std::string(kBannerHeadings[at(static_cast<int>(content))])) +
                            line62(spread ? "" : "(labels compressed)");
  // Eight characters are reserved for each cell in both formats, though the compressed one shows
  // five.
  std::vector<char> cell_texts(matrix.size() * 8, ' ');
  const std::vector<std::int8_t> formats = banner_column_formats(matrix, shape, content, spread ? 8 : 5);
  FramedSheetParams sheet;
  // The sheet only refers to this local matrix, which must therefore stay alive and unresized
  // until the viewer returns.
  sheet.matrix = std::as_writable_bytes(std::span<float>(matrix));
  sheet.cell_texts = cell_texts;
  sheet.column_formats = formats;
  sheet.column_headings = texts.headings;
  sheet.row_labels = texts.row_labels;
  sheet.title = title;
  sheet.ld = static_cast<std::int16_t>(shape.rows);
  sheet.matrix_columns = static_cast<std::int16_t>(shape.columns);
  sheet.rows = static_cast<std::int16_t>(shape.rows);
  sheet.columns = static_cast<std::int16_t>(shape.columns);
  sheet.visible_rows = 15;
  // Spread takes 19 + 6 * 9 = 73 columns and compressed 11 + 9 * 6 = 65, so both leave room on an
  // 80-column screen. Each column is one wider than its text.
  sheet.visible_columns = spread ? 6 : 9;
  sheet.label_width = spread ? 19 : 11;
  sheet.column_width = spread ? 9 : 6;
  sheet.title_width = 22;
  sheet.note_line_mode = 1;
  sheet.label_length = static_cast<std::int16_t>(texts.label_length);
  sheet.text_length = static_cast<std::int16_t>(spread ? 8 : 5);
  sheet.heading_length = static_cast<std::int16_t>(texts.heading_length);
  sheet.flags = framed_flag::kColumnFormats;
  sheet.graph_mode = 0;
  sheet.current_row = 1;
  sheet.current_column = 1;
  view_framed_scrollsheet(sheet);
}

// The banner screen: the matrix, then the content menu; Esc leaves.
void run_banner(const TableWorkSpace& ws) {
  const HelpTopicScope help(5);
  const BannerShape shape = banner_shape(ws);
  // An empty shape skips the banner screen, and the caller goes on to the list of tables.
  if (shape.rows == 0 || shape.columns == 0) return;
  // The format is static and lasts from one visit to the next, while the content starts with
  // counts each time.
  static BannerFormat format = BannerFormat::kSpread;
  BannerContent content = BannerContent::kCount;
  int current = 0;
  static constexpr std::array<std::string_view, 4> kItems{"n - couNt", "c - Column %", "r - Row %", "t - Total %"};
  static constexpr std::array<BannerContent, 4> kContents{BannerContent::kCount, BannerContent::kColumnPercent,
                                                          BannerContent::kRowPercent, BannerContent::kTotalPercent};
  // The matrix is shown once before the first menu and then only when a key asks for it. Moving
  // the highlight or pressing F8 redraws the menu alone, and a new format takes effect at the next
  // display.
  for (bool show = true;;) {
    if (show) show_banner_matrix(ws, shape, content, format);
    show = false;
    open_box(17, 38, 42, 9, 2);
    set_highlight_colour();
    put_at(17, 48, "Banner Crosstabulation");
    set_input_field_colour();
    put_at(18, 40, " BANNER ");
    set_normal_colour();
    for (int k = 0; k < 4; ++k) {
      if (k == current) set_highlight_colour();
      put_at(19 + k, 42, kItems[at(k)]);
      set_normal_colour();
    }
    put_at(24, 40, " <cr>-execute  F9  <esc>");
    put_at(23, 55, "F8 - format:");
    put_at(23, 68, format == BannerFormat::kSpread ? "SPREAD  " : "COMPRESS");
    set_cursor_position(1, screen_rows() + 1);
    std::uint8_t byte = 0;
    read_key(byte);
    int key = byte;
    // The second byte of a two-byte key moves to the high byte, so such keys are 256 or more and
    // cannot be mistaken for characters: 72 becomes 18,432.
    if (byte == 0) {
      read_key(byte);
      key = byte << 8;
    }
    // The menu is removed before the key is acted on, so every path, Escape and F8 included,
    // leaves the save stack balanced and the matrix does not open over the menu.
    pop_screen_area();
    if (key == key_code::kEscape) return;
    if (key == key_code::kF8) {
      format = format == BannerFormat::kSpread ? BannerFormat::kCompress : BannerFormat::kSpread;
      continue;
    }
    // Adding 3 modulo 4 steps back by one without going negative: 0 wraps to 3.
    if (key == key_code::kUp) current = (current + 3) % 4;
    else if (key == key_code::kDown) current = (current + 1) % 4;
    else if (key == key_code::kEnter || key == ' ') {
      content = kContents[at(current)];
      show = true;
    } else if (key < 256) {
      // The position of a letter here is its index in kItems and kContents, so the three must keep
      // the same order. Bit 0x20 accepts capitals too.
      static constexpr std::string_view kLetters = "ncrt";
      const auto k = kLetters.find(static_cast<char>(key | 0x20));
      if (k != std::string_view::npos) {
        current = static_cast<int>(k);
        content = kContents[k];
        show = true;
      }
    }
  }
}

// Gives the label without its trailing blanks, or the code right-aligned in 8 columns when there
// is no label. A label of blanks alone gives an empty text.
std::string control_value_text(int k, std::int32_t code) {
  if (auto label = value_label_of(k, code)) {
    std::string text = *label;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  char field[16];
  std::snprintf(field, sizeof field, "%8d", code);
  return field;
}

std::string trimmed_name(const TableWorkSpace& ws, int k) { return std::string(ws.used_names[at(k)].trimmed()); }

// Roles that fit table t: the chosen ones, else 2 and 1.
void roles_for(const TableWorkSpace& ws, int t, const SliceChoice& choice, int& row_dimension,
               int& column_dimension) {
  // The chosen roles may come from a table with more dimensions, such as row 3 on a two-way table.
  // They are replaced when out of range, equal, or when their ranges multiply to more than the
  // two-way limit: 60 by 50 is 3,000, above 2,500. The layout has already held dimensions 1 and 2
  // to that limit, so the fallback fits.
  const int d = ws.dimensions[at(t)];
  row_dimension = choice.row_dimension;
  column_dimension = choice.column_dimension;
  const int first = ws.slot_start[at(t)];
  // Called only after the dimension numbers have passed their tests, since the conditions below
  // stop at the first that holds.
  const auto range_of = [&](int j) { return ws.range[at(ws.slot_variable[at(first + j)])]; };
  if (row_dimension < 1 || row_dimension > d || column_dimension < 1 || column_dimension > d ||
      row_dimension == column_dimension ||
      static_cast<long>(range_of(row_dimension)) * range_of(column_dimension) > kTwoWayCellLimit) {
    row_dimension = 2;
    column_dimension = 1;
  }
}

// The slices of table t from the given control offsets: 2 when the user
// asked for the list, 1 when one slice was shown outside the modes, 0 when
// the slices ran out, 3 when the table has no controls (the next table
// follows in every mode).
int show_table_slices(const TableWorkSpace& ws, int t, int row_dimension, int column_dimension,
                      std::span<const int> start_offsets, bool modes) {
  const int d = ws.dimensions[at(t)];
  const int first = ws.slot_start[at(t)];
  const int row_k = ws.slot_variable[at(first + row_dimension)];
  const int column_k = ws.slot_variable[at(first + column_dimension)];
  // Three parallel lists with one entry for each dimension that is neither row nor column: its
  // number, its current offset and its range.
  std::vector<int> control_dimensions, controls, ranges;
  for (int j = 1; j <= d; ++j) {
    if (j == row_dimension || j == column_dimension) continue;
    control_dimensions.push_back(j);
    // Offsets run from 0 to range - 1. The clamp keeps a start offset of 7 inside a variable of
    // range 5, giving 4.
    controls.push_back(std::clamp(start_offsets[at(j)], 0, ws.range[at(ws.slot_variable[at(first + j)])] - 1));
    ranges.push_back(ws.range[at(ws.slot_variable[at(first + j)])]);
  }
  CrosstabSlice slice;
  int width = 1;
  // The labels depend only on the row and column variables, so they are built once for all slices.
  // The call also sets width, which is why it is copied afterwards.
  slice.labels = build_category_labels(ws, row_k, column_k, ws.range[at(row_k)], ws.range[at(column_k)],
                                       value_label_of, width);
  slice.category_width = width;
  slice.row_name = std::string(ws.used_names[at(row_k)].view());
  slice.column_name = std::string(ws.used_names[at(column_k)].view());
  crosstab_view().slice_mode = modes;
  for (;;) {
    // Indexed by dimension number from 1, hence the extra element; the row and column entries stay
    // 0.
    std::vector<int> offsets(at(kMaxDimensions + 1), 0);
    std::vector<ControlValue> values;
    for (std::size_t c = 0; c < control_dimensions.size(); ++c) {
      const int j = control_dimensions[c];
      offsets[at(j)] = controls[c];
      const int k = ws.slot_variable[at(first + j)];
      // The code is the variable's first code plus the offset: first code 2 with offset 3 shows
      // the label of 5.
      values.push_back({trimmed_name(ws, k), control_value_text(k, first_code(ws, k) + offsets[at(j)])});
    }
    const SliceCounts counts = extract_slice(ws, count_cells(), t, row_dimension, column_dimension, offsets,
                                             [] { sound_beeps(1); });
    // The pointer refers to this round's counts and is valid only until the round ends, so it must
    // be set again before each display.
    slice.counts = &counts;
    build_slice_title_lines(values, counts.count_width, counts.columns, selection_active() != 0, ws.case_total,
                            counts.missing, slice.title2, slice.title3);
    const int result = show_crosstabulation(slice);
    // The user's request for the list is tested first, so it also stops the modes that would go on
    // to another slice or table.
    if (result == 2) return 2;
    if (!modes) return 1;
    // Without controls there is a single slice, and the distinct result lets the caller move to
    // the next table even when only the slices of one table were asked for.
    if (controls.empty()) return 3;
    // Moves the control offsets to the next combination; a false result means all of them have
    // been used.
    if (!advance_odometer(controls, ranges)) return 0;
  }
}

// The list loop: the list chooses, the slices follow.
void run_computed_tables(const TableWorkSpace& ws) {
  static SliceChoice choice;
  // The choice is static, so it is reset on entry to drop what an earlier run left. Within the run
  // it carries the user's place from one showing of the list to the next.
  choice = SliceChoice{};
  CrosstabView& view = crosstab_view();
  for (;;) {
    if (computed_tables_list(choice) == 1) break;
    const bool all_tables = choice.print_all_tables || choice.display_one_by_one;
    // When false, one slice is shown and the list returns; when true, show_table_slices steps
    // through the rest by itself.
    const bool modes = all_tables || choice.all_slices || choice.print_all_slices;
    view.print_all = choice.print_all_tables || choice.print_all_slices;
    for (int t = choice.table; t <= ws.table_count; ++t) {
      // Recorded before the display, so that the list comes back at the table last shown.
      choice.table = t;
      int row_dimension = 2, column_dimension = 1;
      roles_for(ws, t, choice, row_dimension, column_dimension);
      std::array<int, kMaxDimensions + 1> none{};
      // The chosen offsets belong to one table only. Every other table, and each table in an
      // all-tables mode, starts from its first slice.
      const int r = show_table_slices(ws, t, row_dimension, column_dimension,
                                      t == choice.last_table && !all_tables ? choice.offsets : none, modes);
      if (r == 1 || r == 2 || (r == 0 && !all_tables)) break;
    }
    // Cleared before the list returns, so that the next single display is not printed without
    // being asked.
    view.print_all = false;
    if (all_tables) choice.table = std::min<int>(choice.table, ws.table_count);
  }
  view.slice_mode = false;
}

}  // namespace

// Takes a position in the used list and translates it to the variable number of the data file for
// the lookup. Callers get no value both when the file has no labels and when this code has none,
// and must supply their own text.
std::optional<std::string> value_label_of(int k, std::int32_t code) {
  if (!data_description().has_value_labels) return std::nullopt;
  const int variable = table_work_space().used_variables[at(k)];
  float value = static_cast<float>(code);
  FixedText<8> label;
  if (lookup_value_label(value, label, variable, false) != 0) return std::nullopt;
  return std::string(label.view());
}

// Keys typed ahead are dropped first, so they cannot answer the first menu. A banner run shows its
// own screen and then continues to the list of tables like any other run.
void show_table_results() {
  const TableWorkSpace& ws = table_work_space();
  flush_keyboard();
  if (ws.banner) run_banner(ws);
  run_computed_tables(ws);
  reset_screen();
}

}  // namespace qta
