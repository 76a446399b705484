// The 2 x 2 table screen and its printed report.
#include "modules/nonparametrics/two_by_two_screen.h"

#include <cmath>
#include <string>

#include "modules/nonparametrics/nonpar_values.h"
#include "shell/core/key_codes.h"
#include "shell/core/report_state.h"
#include "shell/core/shared_settings.h"
#include "shell/data/value_entry.h"
#include "shell/output/module_utilities.h"
#include "shell/output/report_header.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"

namespace qta {
namespace {

// Runs an interactive 2 x 2 table: four frequencies are typed into a drawn grid, compute_2x2_table
// turns them into margins and statistics, and these are shown and, if output goes to a printer or
// file, can be printed. run_2x2_tables is the loop that ties this together, with the cells kept in
// static storage so that the next round starts from the last entries. Statistics are shown and
// printed just for tables without a zero margin. Screen and report build their lines separately
// but give the statistics the same number widths, so a change to one usually needs its counterpart
// in the other.
constexpr int kGridColumn = 6;
// Six digits and three blanks. With the vertical bars the grid is 1 + 9 + 1 + 9 + 1 = 21 columns
// wide.
constexpr int kCellWidth = 9;
constexpr int kStatsRow = 15;
constexpr int kStatsColumn = 6;
// Right of the widest table line (29 columns) with one blank between.
constexpr int kPrintedStatsColumn = 31;
constexpr int kRefusalRow = 4, kRefusalColumn = 63;  // beside the hints
constexpr std::string_view kMustBePositive = " must be > 0 ";
constexpr std::string_view kZeroMargin1 = "The specified table contains one column or one row of zeros";
constexpr std::string_view kZeroMargin2 = "and cannot be evaluated.";
// The labels are templates whose blank gaps are filled by place_text at fixed one-based columns: N
// goes to column 7 here and the statistic to 16. A change to the wording shifts those columns. In
// the PC character set \xFD is a superscript two and \xF3 a less-or-equal sign.
constexpr std::string_view kChiLabel = "X\xFD (N=      ) =            p \xF3";
constexpr std::string_view kVLabel = "V\xFD (N=      ) =            p \xF3";
constexpr std::string_view kPhiLabel = "Phi\xFD =  ";
constexpr std::string_view kFisherLabel = "Fisher Exact Probability: ";
constexpr std::string_view kMcNemarAdLabel = "McNemar X\xFD (A/D) =          p \xF3  ";
constexpr std::string_view kMcNemarBcLabel = "X\xFD (B/C) =          p \xF3 ";
constexpr std::string_view kTooLarge = "N TOO LARGE";

// Destinations 2 and 3 are the ones that offer and accept the p key.
bool printing_output() {
  const std::int16_t d = shared_settings().word(kOutputDestination);
  return d == 2 || d == 3;
}

// The cast drops any fraction and needs a value that fits 32 bits; the cells are already whole
// because enter_cell truncates them.
std::string whole(float v, int width) { return integer_text(static_cast<std::int32_t>(v), width); }
// Divides by n, so callers must not come here with an empty table: the screen tests r.n first, and
// printing is reached after a successful computation.
std::string percent(float v, float n, int width) { return fixed_real_text(100.0f * v / n, width, 1); }

// Cell (r, c) of the grid: the count row of the table row.
int cell_row(int r) { return r == 1 ? 7 : 10; }
// Gives 7, 17 and 27 for c = 1, 2, 3; the third lies outside the right border and holds the row
// totals.
int cell_column(int c) { return kGridColumn + 1 + (c - 1) * (kCellWidth + 1); }

// Fills counts and percentages of the total, one row below each other. It is also called for
// tables with a zero margin, so it has to cope with n = 0.
void show_margins(const TwoByTwoCells& t, const TwoByTwoResults& r) {
  const float cells[2][2] = {{t.a, t.b}, {t.c, t.d}};
  const float rows[2] = {r.row1, r.row2}, columns[2] = {r.column1, r.column2};
  for (int i = 1; i <= 2; ++i) {
    for (int j = 1; j <= 2; ++j) {
      put_text_at(cell_row(i), cell_column(j), kCellWidth, whole(cells[i - 1][j - 1], 6) + "   ");
      // With n = 0 the percentage is replaced by blanks of the same width, which also wipes what
      // stood there.
      const std::string p = r.n > 0 ? percent(cells[i - 1][j - 1], r.n, 6) + " %  " : std::string(kCellWidth, ' ');
      put_text_at(cell_row(i) + 1, cell_column(j), kCellWidth, p);
    }
    put_text_at(cell_row(i), cell_column(3), 9, whole(rows[i - 1], 6) + "   ");
    if (r.n > 0) put_text_at(cell_row(i) + 1, cell_column(3), 9, percent(rows[i - 1], r.n, 6) + " %  ");
  }
  for (int j = 1; j <= 3; ++j) {
    // The third pass is the grand total under the row totals.
    const float v = j == 3 ? r.n : columns[j - 1];
    put_text_at(13, cell_column(j), 9, whole(v, 6) + "   ");
    if (r.n > 0) put_text_at(14, cell_column(j), 9, percent(v, r.n, 6) + " %  ");
  }
}

void show_statistics(const TwoByTwoResults& r) {
  std::string chi(kChiLabel), v(kVLabel);
  for (std::string* line : {&chi, &v}) place_text(*line, 7, whole(r.n, 6));
  place_text(chi, 16, auto_real_text(r.chi_square, 11));
  place_text(chi, 31, auto_real_text(r.chi_square_p, 9));
  place_text(v, 16, auto_real_text(r.v_square, 11));
  place_text(v, 31, auto_real_text(r.v_square_p, 9));
  // The length is read after the numbers are placed, because the p value starts at column 31, just
  // past the 30-character label, and lengthens the line.
  put_text_at(kStatsRow, kStatsColumn, static_cast<int>(chi.size()), chi);
  put_text_at(kStatsRow + 1, kStatsColumn, static_cast<int>(v.size()), v);
  const std::string phi = std::string(kPhiLabel) + auto_real_text(r.phi_square, 11);
  put_text_at(kStatsRow + 2, kStatsColumn, static_cast<int>(phi.size()), phi);
  const std::string fisher =
      std::string(kFisherLabel) + (r.fisher_too_large ? std::string(kTooLarge) : auto_real_text(r.fisher, 11));
  put_text_at(kStatsRow + 3, kStatsColumn, static_cast<int>(fisher.size()), fisher);
  std::string ad(kMcNemarAdLabel), bc(kMcNemarBcLabel);
  // A McNemar statistic that could not be computed carries the not-computed mark; its value and
  // its p are then both shown as dashes.
  if (is_not_computed(r.mcnemar_ad)) {
    place_text(ad, 19, "  ---  ");
    place_text(ad, 33, " ---  ");
  } else {
    place_text(ad, 19, auto_real_text(r.mcnemar_ad, 9));
    place_text(ad, 33, auto_real_text(r.mcnemar_ad_p, 9));
  }
  if (is_not_computed(r.mcnemar_bc)) {
    place_text(bc, 11, "  ---  ");
    place_text(bc, 25, " ---  ");
  } else {
    place_text(bc, 11, auto_real_text(r.mcnemar_bc, 9));
    place_text(bc, 25, auto_real_text(r.mcnemar_bc_p, 9));
  }
  put_text_at(kStatsRow + 4, kStatsColumn, static_cast<int>(ad.size()), ad);
  // Indented by 8, the length of "McNemar ", so that both chi-square signs stand under each other.
  put_text_at(kStatsRow + 5, kStatsColumn + 8, static_cast<int>(bc.size()), bc);
}

// The whole-number field of cell k (1 A, 2 B, 3 C, 4 D): 0 entered, 1 Escape.
int enter_cell(int k, float& value) {
  // Cells are numbered along the rows: k = 3 gives r = 2, c = 1, the lower left one.
  const int r = k <= 2 ? 1 : 2, c = k % 2 == 1 ? 1 : 2;
  ValueFieldSpec field;
  field.row = cell_row(r);
  field.column = cell_column(c);
  field.width = 8;
  field.length = 8;
  field.real = true;
  field.decimals = 0;
  // Beside the cells: the bottom row holds the field's hint line.
  field.error_row = kRefusalRow;
  field.error_column = kRefusalColumn;
  for (;;) {
    // Editing works on a copy, so Escape or a refused entry leaves the stored frequency unchanged
    // and the next attempt starts from it again.
    float v = value;
    std::int32_t code = 0;
    int cursor = 1;
    set_input_field_colour();
    const int result = edit_value_field(field, cursor, v, code);
    set_normal_colour();
    if (result != 0) return 1;
    // A negative entry beeps, shows the refusal beside the hints and asks again for the same cell.
    if (v < 0.0f) {
      sound_beep();
      set_inverse_prompt_colour();
      put_text_at(kRefusalRow, kRefusalColumn, static_cast<int>(kMustBePositive.size()), kMustBePositive);
      set_normal_colour();
      continue;
    }
    // Frequencies are counts, so a typed fraction is cut off: 3.7 becomes 3.
    value = std::trunc(v);
    // Removes a refusal left by an earlier attempt, then redraws the cell in the layout of the
    // finished table.
    clear_span_at(kRefusalRow, kRefusalColumn, static_cast<int>(kMustBePositive.size()));
    put_text_at(field.row, field.column, kCellWidth, whole(value, 6) + "   ");
    return 0;
  }
}

void draw_screen() {
  clear_rows(1, module_screen_rows());
  set_frame_colour();
  draw_frame_with_rules(1, 1, 80, module_screen_rows() - 1, 2, 3, 12);
  set_prompt_colour();
  put_text_at(2, 3, 20, "QTA/3:  2 x 2 Tables");
  set_normal_colour();
  put_text_at(5, kGridColumn, 12, "2 x 2 table:");
  draw_2x2_grid();
  set_inverse_prompt_colour();
  put_text_at(4, 30, 19, " Enter Frequencies ");
  if (printing_output()) put_text_at(4, 52, 9, " p-print ");
  set_normal_colour();
}

}  // namespace

// The static object keeps the four frequencies between runs. Callers get a reference and write
// through it.
TwoByTwoCells& two_by_two_cells() {
  static TwoByTwoCells cells;
  return cells;
}

void draw_2x2_grid() {
  const int col = kGridColumn;
  // Left, middle and right characters of the top, centre and bottom rule, in the box-drawing codes
  // of the PC character set.
  const char rules[3][3] = {{'\xDA', '\xC2', '\xBF'}, {'\xC3', '\xC5', '\xB4'}, {'\xC0', '\xC1', '\xD9'}};
  const int rule_rows[3] = {6, 9, 12};
  set_frame_colour();
  for (int k = 0; k < 3; ++k) {
    draw_horizontal_line(rules[k][0], '\xC4', rules[k][2], rule_rows[k], col, 21);
    // Drawn after the line, because it overwrites the plain horizontal character at the middle
    // bar.
    put_char_at(rule_rows[k], col + 10, rules[k][1]);
  }
  for (int row : {7, 8, 10, 11})
    for (int offset : {0, 10, 20}) put_char_at(row, col + offset, '\xB3');
  set_normal_colour();
}

// Translates the plain + | - of a table line into the line characters chosen for the report. It
// stops at column 24, past the 21-column grid but before the statistics at column 31, so their
// dashes and minus signs stay as they are.
void write_table_line() {
  TextWorkBuffer& line = text_work_buffer();
  for (int c = 1; c <= 24; ++c) {
    char& ch = line.at(c);
    if (ch == '+') ch = report_line_char(line_char::kCross);
    else if (ch == '|') ch = report_line_char(line_char::kVertical);
    else if (ch == '-') ch = report_line_char(line_char::kHorizontal);
  }
  end_report_line();
}

// Prints the table with the statistics beside it. The caller must pass a table with a nonzero
// total, since the percentages divide by it without a test.
void print_2x2_table(const TwoByTwoCells& t, const TwoByTwoResults& r) {
  const auto text_line = [](std::string_view text) {
    clear_report_line();
    put_text_in_line(1, static_cast<int>(text.size()), text);
    end_report_line();
  };
  print_report_header();
  text_line("");
  text_line("QTA/3:  2 x 2 TABLES");
  text_line("");
  text_line("2 x 2 table:");
  text_line("");
  const std::string rule = "+---------+---------+";
  const float cells[2][2] = {{t.a, t.b}, {t.c, t.d}};
  const float rows[2] = {r.row1, r.row2};
  const auto count_line = [&](int i) {
    // Seven digits and two blanks fill the nine columns between the bars, keeping them under the +
    // signs of the rule.
    return "|" + whole(cells[i][0], 7) + "  |" + whole(cells[i][1], 7) + "  |" + whole(rows[i], 7);
  };
  const auto percent_line = [&](int i) {
    return "|" + percent(cells[i][0], r.n, 6) + " % |" + percent(cells[i][1], r.n, 6) + " % |" +
           percent(rows[i], r.n, 6) + " %";
  };
  // The numbers in the screen's widths, so that the report shows every digit
  // the screen does; the longest statistics line still ends at column 79.
  std::string chi = "Chi-Square (N =       ) =            p <";
  place_text(chi, 16, whole(r.n, 7));
  place_text(chi, 26, auto_real_text(r.chi_square, 11));
  chi += auto_real_text(r.chi_square_p, 9);
  std::string v = "V-Square (N =       ) =            p <";
  place_text(v, 14, whole(r.n, 7));
  place_text(v, 24, auto_real_text(r.v_square, 11));
  v += auto_real_text(r.v_square_p, 9);
  const std::string phi = "Phi-Square = " + auto_real_text(r.phi_square, 11);
  const std::string fisher =
      r.fisher_too_large ? std::string("Fisher Exact Probability: N TOO LARGE ")
                         : "Fisher Exact Probability: " + auto_real_text(r.fisher, 11);
  std::string ad = "McNemar Chi-Square (A/D) =           p <";
  std::string bc = "Chi-Square (B/C) =           p <";
  // Completes a line whose p value is appended at its end. For a statistic that was not computed,
  // the line is cut just before the value column, which drops the "p <" as well, and dashes
  // follow.
  const auto mcnemar = [](std::string& line, int value_column, float value, float p) {
    if (is_not_computed(value)) {
      line.resize(static_cast<std::size_t>(value_column - 1));
      line += " ----  ----";
    } else {
      place_text(line, value_column, auto_real_text(value, 9));
      line += auto_real_text(p, 9);
    }
  };
  mcnemar(ad, 28, r.mcnemar_ad, r.mcnemar_ad_p);
  mcnemar(bc, 20, r.mcnemar_bc, r.mcnemar_bc_p);
  const std::string lines[7] = {rule, count_line(0), percent_line(0), rule, count_line(1), percent_line(1), rule};
  // Paired by index with the seven table lines; the closing rule has nothing beside it, so its
  // entry is empty.
  const std::string stats[7] = {chi, v, phi, fisher, ad, bc, ""};
  for (int k = 0; k < 7; ++k) {
    clear_report_line();
    put_text_in_line(1, static_cast<int>(lines[k].size()), lines[k]);
    if (!stats[k].empty()) put_text_in_line(kPrintedStatsColumn, static_cast<int>(stats[k].size()), stats[k]);
    write_table_line();
  }
  clear_report_line();
  // Blanks take the place of the bars, so the column totals stand under their columns without a
  // border.
  const std::string totals = " " + whole(r.column1, 7) + "   " + whole(r.column2, 7) + "   " + whole(r.n, 7);
  put_text_in_line(1, static_cast<int>(totals.size()), totals);
  write_table_line();
  clear_report_line();
  const std::string totals_percent = " " + percent(r.column1, r.n, 6) + " %  " + percent(r.column2, r.n, 6) + " %  " +
                                     percent(r.n, r.n, 6) + " %";
  put_text_in_line(1, static_cast<int>(totals_percent.size()), totals_percent);
  write_table_line();
  text_line("");
}

// Each round of the outer loop is one table, from entry to the answer at the prompt; the inner
// loop repeats the prompt. The function returns 0 when the user declines another table.
int run_2x2_tables() {
  TwoByTwoCells& t = two_by_two_cells();
  for (;;) {
    draw_screen();
    // Pointers into the static cells, so every accepted entry is stored at once and survives an
    // Escape in a later cell.
    float* cells[4] = {&t.a, &t.b, &t.c, &t.d};
    for (int k = 0; k < 4; ++k) put_text_at(cell_row(k <= 1 ? 1 : 2), cell_column(k % 2 + 1), kCellWidth, whole(*cells[k], 6) + "   ");
    bool escaped = false;
    for (int k = 0; k < 4 && !escaped; ++k) escaped = enter_cell(k + 1, *cells[k]) != 0;
    TwoByTwoResults r;
    // Stays false after Escape or a zero margin, which keeps the p key from printing results that
    // do not exist.
    bool computed = false;
    if (!escaped) {
      put_text_at(4, 30, 19, "Computing ...      ");
      r = compute_2x2_table(t.a, t.b, t.c, t.d);
      // Shown before the zero-margin test, so that the user can see which row or column is empty.
      show_margins(t, r);
      if (r.zero_margin) {
        sound_beep();
        put_text_at(17, kStatsColumn, static_cast<int>(kZeroMargin1.size()), kZeroMargin1);
        put_text_at(18, kStatsColumn, static_cast<int>(kZeroMargin2.size()), kZeroMargin2);
      } else {
        show_statistics(r);
        computed = true;
      }
      put_text_at(4, 30, 19, std::string(19, ' '));
      if (printing_output()) {
        set_inverse_prompt_colour();
        put_text_at(4, 52, 9, " p-print ");
        set_normal_colour();
      }
    }
    // "MORE ? (y/n) " with the two letters highlighted.
    const int row = module_screen_rows() - 2;
    for (;;) {
      set_prompt_colour();
      put_text_at(row, 30, 7, "MORE ? ");
      set_normal_colour();
      put_text_at(row, 37, 1, "(");
      set_highlight_colour();
      put_text_at(row, 38, 1, "y");
      set_normal_colour();
      put_text_at(row, 39, 1, "/");
      set_highlight_colour();
      put_text_at(row, 40, 1, "n");
      set_normal_colour();
      put_text_at(row, 41, 2, ") ");
      std::uint8_t key = 0;
      const int kind = read_key_code(key);
      if (kind == 2 || key == 'N' || key == 'n') return 0;
      // Leaves the inner loop alone; the outer one redraws the screen with the last frequencies
      // ready to be changed.
      if (kind == 0 && (key == 'Y' || key == 'y' || key == key_code::kEnter)) break;
      // Printing does not leave the prompt, so the same table can be printed again or followed by
      // y or n.
      if (kind == 0 && (key == 'P' || key == 'p') && printing_output() && computed) {
        put_text_at(row, 45, 9, "printing ");
        print_2x2_table(t, r);
        put_text_at(row, 45, 9, std::string(9, ' '));
      }
    }
  }
}

}  // namespace qta
