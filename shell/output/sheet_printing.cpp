// Printed scrollsheet tables and the selection lines of a printed header.
#include "shell/output/sheet_printing.h"

#include <algorithm>
#include <string_view>

#include "shell/data/case_reader.h"
#include "shell/data/selection_condition.h"
#include "shell/data/value_entry.h"
#include "shell/core/number_fields.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"
#include "shell/core/report_state.h"
#include "shell/screen/screen_colours.h"
#include "shell/core/module_hooks.h"
#include "shell/core/shared_settings.h"

namespace qta {
namespace {

// Prints a block of the sheet as a ruled table on report pages and, separately, the case selection
// and weight lines of a header. Both table entry points run the same block printer and differ only
// in the lines they reserve on a page. That printer sets the table layout in the page state, then
// prints the rows, with a new heading block whenever a page's share of rows is used up or a
// separator falls near its end. Text lines are composed in one shared buffer, which is cleared,
// filled by column, given its bars and then written, so these steps must stay together.
constexpr int kHeadBlockLines = 13;
constexpr int kNumberWidth = 6;

std::string_view as_view(std::span<const char> s) { return {s.data(), s.size()}; }

// The frame takes column 1, so a label width of 10 covers columns 2 to 10 plus the bar's place at
// 11.
int label_separator_column() { return sheet_layout().label_width + 1; }

// The caption cut to its last six characters, so that it stays right-aligned
// over the numbers below it.
std::string_view number_caption(const FixedText<8>& caption) { return caption.view().substr(2, kNumberWidth); }

// The value is narrowed to 16 bits; count and position serve this one call, since callers compute
// the column of each number themselves.
void put_number(int value, int width, int column) {
  std::int16_t count = 0, position = static_cast<std::int16_t>(column);
  put_int2_at(static_cast<std::int16_t>(value), width, count, position, field_flag::kIntoReportLine);
}

// Column of the text of the k-th block column (k = 1..) with the given offset.
int cell_start(int k) { return label_separator_column() + (k - 1) * sheet_layout().pitch + 1; }

// The separators after each column, or one after the last for narrow columns.
void put_column_separators(int columns) {
  const SheetLayout& l = sheet_layout();
  const char bar = report_line_char(line_char::kVertical);
  // With a label width of 10 and a pitch of 11 the bars stand at 22, 33 and so on. Four columns of
  // pitch 5 get a single bar, at 11 + 20 + 1 = 32.
  if (l.pitch > 6) {
    for (int k = 1; k <= columns; ++k) text_work_buffer().at(label_separator_column() + k * l.pitch) = bar;
  } else {
    text_work_buffer().at(label_separator_column() + columns * l.pitch + 1) = bar;
  }
}

// The table's layout words of the report page state for a block of m
// columns. In the framed form a title wider than the block's columns moves
// left into the label column, after the short title, rather than stand out
// beyond the table: true when it then runs over the label separator.
bool set_table_layout(int columns, const ScrollsheetParams& sheet) {
  const bool framed = sheet.framed;
  const SheetLayout& l = sheet_layout();
  ReportPageState& r = report_page_state();
  const int separator = label_separator_column();
  r.separator_column = static_cast<std::int16_t>(separator);
  r.column_width = l.pitch;
  // The extra column for a narrow table matches the one put_column_separators adds before its
  // single bar; change both together, or the edge and the bar part.
  const int columns_edge = separator + columns * l.pitch + (l.pitch <= 6 ? 1 : 0);
  const int title_width = std::min<int>(l.title_width, kSheetTitleLineBytes);
  int text_column = separator + 2;
  const int text_width = std::min(title_width, title_text_width(sheet.title));
  // The visible text decides whether to move, the full title width how far. With label width 20,
  // one column of pitch 11 and a title of 15, the separator is 21 and the edge 32: the text moves
  // from 23 to 32 - 1 - 15 = 16, clear of the short title, which ends by column 10.
  if (framed && text_column + text_width + 1 > columns_edge) {
    const int after_short_title = 3 + std::clamp(l.label_width - 2, 0, 8) + 1;
    text_column = std::min(text_column, std::max(after_short_title, columns_edge - 1 - title_width));
    // Not against the separator: over it, with the separator left out.
    if (text_column == separator + 1) text_column = separator;
  }
  r.text_column = static_cast<std::int16_t>(text_column);
  const int title_edge = text_column + title_width + 1;
  // The wider of columns and title sets the frame, so a title that still does not fit widens the
  // table up to the longest report line.
  r.right_edge_column = static_cast<std::int16_t>(std::min(kReportLineColumns, std::max(columns_edge, title_edge)));
  return text_column <= separator;
}

std::span<const char> label_heading_text(int k) {
  const auto& t = shared_settings().label_heading_texts.at(static_cast<std::size_t>(k - 1));
  return t.span();
}

// The framed form's heading lines: one text per column from the line's own
// headings, or in column-number mode the caption over the numbers. The
// label column carries the note lines the screen shows.
void print_framed_heading_line(int first_column_offset, int columns, const ScrollsheetParams& sheet, int line) {
  const SheetLayout& l = sheet_layout();
  const std::span<const char> headings = line == 1 ? sheet.heading_line_1 : sheet.heading_line_2;
  const HeadingKind kind = !l.column_number_mode ? HeadingKind::kText : line == 1 ? HeadingKind::kCase
                                                                                   : HeadingKind::kNumber;
  std::span<const char> label;
  if (sheet.label_heading > 0) label = label_heading_text(line == 2 ? 3 : sheet.label_heading == 1 ? 1 : 2);
  print_column_heading_line(first_column_offset + 1, columns, headings, sheet.heading_length, kind, label);
}

// The heading block of a page: rules, short title with the title lines, headings.
void print_head_block(int first_column_offset, int columns, const ScrollsheetParams& sheet, bool title_over_label) {
  const SheetLayout& l = sheet_layout();
  const ModuleNameWords& w = shared_settings().name_words;
  print_table_rule(1, 0, title_over_label);
  const FixedText<8>* parts[3] = {&w.tag_lower, &w.first_lower, &w.second_lower};
  // The short title must fit the label column less two characters and is at most 8 long; the lower
  // bound keeps a very narrow label column from giving a negative length.
  const int part_length = std::clamp(l.label_width - 2, 0, 8);
  for (int k = 0; k < 3; ++k) {
    std::string_view line;
    const std::size_t at = static_cast<std::size_t>(k * kSheetTitleLineBytes);
    // A title array too short for this line leaves it empty, and the line is still printed with
    // its short title part.
    if (sheet.title.size() >= at + kSheetTitleLineBytes) line = as_view(sheet.title.subspan(at, kSheetTitleLineBytes));
    print_header_line(part_length, parts[k]->view(), std::min<int>(l.title_width, kSheetTitleLineBytes), line,
                      title_over_label);
  }
  print_table_rule(2, -columns, title_over_label);
  const bool with_label = sheet.label_heading > 0;
  const std::span<const char> none;
  // The framed form is tested first, so kNoHeadingLine1 has no effect on it.
  if (sheet.framed) {
    print_framed_heading_line(first_column_offset, columns, sheet, 1);
    print_framed_heading_line(first_column_offset, columns, sheet, 2);
  } else if (sheet.flags & sheet_flag::kNoHeadingLine1) {
    // A dashed line in place of heading line 1.
    clear_report_line();
    text_work_buffer().at(1) = report_line_char(line_char::kVertical);
    text_work_buffer().at(label_separator_column()) = report_line_char(line_char::kVertical);
    for (int k = 1; k <= columns; ++k)
      fill_line_columns(cell_start(k) + l.heading_offset, l.heading_length, '-');
    put_column_separators(columns);
    write_report_line();
  } else {
    print_table_column_headings(first_column_offset, columns, sheet, 1,
                                with_label ? label_heading_text(sheet.label_heading == 1 ? 1 : 2) : none);
  }
  if (!sheet.framed)
    print_table_column_headings(first_column_offset, columns, sheet, 2, with_label ? label_heading_text(3) : none);
  print_table_rule(3, columns);
}

// The cell in the table's first column decides for the whole row, even when the printed block
// starts at a later column.
bool separator_row(const ScrollsheetParams& sheet, int row) {
  if (!(sheet.flags & sheet_flag::kRuleCells)) return false;
  // Both the 2nd and the 3rd character: a number such as " -12.345" has the
  // mark in its 2nd and must not be taken for a rule.
  return is_rule_cell(sheet_cell_text(sheet, row, 1));
}

void print_sheet_block(int first_row_offset, int first_column_offset, int rows, int columns,
                       const ScrollsheetParams& sheet, int per_page);

}  // namespace

// Rounds down to whole tens: a page of 66 lines with 20 reserved gives 46 and so 40 rows. Short
// pages still get 10.
int table_rows_per_page(int page_length, int reserved) { return std::max(10, (page_length - reserved) / 10 * 10); }

void print_column_heading_line(int first_column, int count, std::span<const char> headings, int heading_length,
                               HeadingKind kind, std::span<const char> label_heading) {
  const SheetLayout& l = sheet_layout();
  clear_report_line();
  text_work_buffer().at(1) = report_line_char(line_char::kVertical);
  if (!label_heading.empty())
    put_text_in_line(3, std::min<int>(kLabelHeadingBytes, l.label_width - 2), as_view(label_heading));
  text_work_buffer().at(label_separator_column()) = report_line_char(line_char::kVertical);
  const int width = kind == HeadingKind::kText ? heading_length : kNumberWidth;
  // Numbers end one character before the end of their column: for a column width of 10 the offset
  // is 3, so with the first cell at 12 they fill 15 to 20 and the bar follows at 22.
  const int offset = kind == HeadingKind::kText ? l.heading_offset : std::max(0, l.column_width - kNumberWidth - 1);
  // Move the first position left while the last heading would run past the line.
  int first = cell_start(1) + offset;
  const int last_end = first + (count - 1) * l.pitch + width - 1;
  const int line_end = std::min<int>(report_page_state().line_width, kReportLineColumns);
  // All headings shift by the same amount, and the first stays right of the label separator. With
  // the separator at 11, a first position of 15 and an overrun of 5, the limit is 15 - 11 - 1 = 3,
  // so the headings start at 12.
  first -= std::clamp(last_end - line_end, 0, std::max(0, first - label_separator_column() - 1));
  for (int k = 1; k <= count; ++k) {
    const int at = first + (k - 1) * l.pitch;
    const int column = first_column + k - 1;
    if (kind == HeadingKind::kCase) {
      put_text_in_line(at, kNumberWidth, "  CASE");
    } else if (kind == HeadingKind::kNumber) {
      put_number(l.number_base + column, kNumberWidth, at);
    } else {
      const std::size_t from = static_cast<std::size_t>(column - 1) * static_cast<std::size_t>(heading_length);
      // A heading that is not wholly inside the array is left blank rather than cut.
      if (heading_length > 0 && headings.size() >= from + static_cast<std::size_t>(heading_length))
        put_text_in_line(at, heading_length, as_view(headings.subspan(from, static_cast<std::size_t>(heading_length))));
    }
  }
  // The bars go in after the texts, so they overwrite a heading that reaches into their column.
  put_column_separators(count);
  write_report_line();
}

void print_table_column_headings(int first_column_offset, int columns, const ScrollsheetParams& sheet, int line,
                                 std::span<const char> label_heading) {
  const SheetLayout& l = sheet_layout();
  clear_report_line();
  text_work_buffer().at(1) = report_line_char(line_char::kVertical);
  if (!label_heading.empty())
    put_text_in_line(3, std::min<int>(kLabelHeadingBytes, l.label_width - 2), as_view(label_heading));
  text_work_buffer().at(label_separator_column()) = report_line_char(line_char::kVertical);
  for (int k = 1; k <= columns; ++k) {
    const int column = first_column_offset + k;
    if (l.column_number_mode) {
      const int at = cell_start(k) + std::max(0, l.column_width - kNumberWidth - 1);
      if (line == 1) put_text_in_line(at, kNumberWidth, number_caption(l.column_caption));
      else put_number(l.number_base + column, kNumberWidth, at);
    } else {
      // Reading through sheet_heading honours the double-heading layout, which a plain step of
      // heading_length would not.
      put_text_in_line(cell_start(k) + l.heading_offset, l.heading_length, as_view(sheet_heading(sheet, line, column)));
    }
  }
  put_column_separators(columns);
  write_report_line();
}

void print_table_row(int row, int first_column_offset, int columns, const ScrollsheetParams& sheet) {
  const SheetLayout& l = sheet_layout();
  const bool rules = sheet.flags & sheet_flag::kRuleCells;
  const char rule = report_line_char(line_char::kHorizontal);
  clear_report_line();
  text_work_buffer().at(1) = report_line_char(line_char::kVertical);
  const std::span<const char> label = sheet_row_label(sheet, row);
  // Row numbers take precedence over the labels, so in this mode a separator label prints as a
  // numbered point.
  if (l.row_number_mode) {
    put_text_in_line(3, 5, "POINT");
    put_number(l.number_base + row, 8, 8);
  } else if (rules && is_rule_label(label)) {
    // Fills the label column between its bars: columns 2 to 10 when the separator is at 11.
    fill_line_columns(2, label_separator_column() - 2, rule);
  } else {
    put_text_in_line(3, l.row_label_length, as_view(label));
  }
  text_work_buffer().at(label_separator_column()) = report_line_char(line_char::kVertical);
  bool marked = false;
  const std::uint8_t normal = colour_attribute(1);
  for (int k = 1; k <= columns; ++k) {
    const int column = first_column_offset + k;
    const std::span<const char> text = sheet_cell_text(sheet, row, column);
    // One less than the pitch stops the dashes before the next bar: for a pitch of 11 the first
    // cell covers 12 to 21.
    if (rules && is_rule_cell(text)) fill_line_columns(cell_start(k), l.pitch - 1, rule);
    else put_text_in_line(cell_start(k) + l.cell_offset, l.cell_length, as_view(text));
    // The printed line carries no colours, so one cell of this block with an attribute other than
    // the normal one is enough to mark the row.
    if ((sheet.flags & sheet_flag::kCellColourHook) && sheet.cell_colour_hook &&
        sheet.cell_colour_hook(static_cast<std::int16_t>(row), static_cast<std::int16_t>(column), 0, 1) != normal)
      marked = true;
  }
  put_column_separators(columns);
  // Set last, because a rule label also fills column 2 and would cover the star.
  if (marked) text_work_buffer().at(2) = '*';
  write_report_line();
}

namespace {

void print_sheet_block(int first_row_offset, int first_column_offset, int rows, int columns,
                       const ScrollsheetParams& sheet, int per_page) {
  columns = std::max(1, columns);
  const bool rules = sheet.flags & sheet_flag::kRuleCells;
  // Shows the sheet as busy while printing; the matching call at the end brings the print menu
  // back.
  draw_scrollsheet_frame(sheet, std::max<int>(0, shared_settings().word(kOutputDestination)));
  const bool title_over_label = set_table_layout(columns, sheet);
  // A reference to the live state, not a copy: current_line must be read afresh at each page test
  // as lines are printed.
  const ReportPageState& r = report_page_state();
  int on_page = 0;
  for (int i = 1; i <= rows; ++i) {
    const int row = first_row_offset + i;
    const bool separator = separator_row(sheet, row);
    const int free_rows = per_page - on_page;
    // A separator with one to three rows left ends the table early, so that a group does not begin
    // at the very bottom: with 40 rows per page and 38 printed, 2 are free and a new heading block
    // follows.
    const bool forced = rules && separator && i > 1 && free_rows >= 1 && free_rows <= 3;
    if (i == 1 || on_page >= per_page || forced) {
      if (i != 1) print_table_rule(4, columns);
      if (rows + r.current_line + kHeadBlockLines > r.page_length) start_report_page();
      skip_report_lines(1);
      print_head_block(first_column_offset, columns, sheet, title_over_label);
      on_page = 0;
      // The heading block already ends in a rule, so the separator is dropped and does not count
      // towards the rows of the page.
      if (separator) continue;  // a separator row never opens a page
    }
    print_table_row(row, first_column_offset, columns, sheet);
    ++on_page;
  }
  print_table_rule(4, columns);
  module_hooks().run_print_end_hook();
  clear_report_line();
  skip_report_lines(1);
  draw_scrollsheet_frame(sheet, -2);
}

}  // namespace

void print_scrollsheet_table(int first_row_offset, int first_column_offset, int rows, int columns,
                             const ScrollsheetParams& sheet) {
  // Row and column offsets are 0-based, so 0 and 0 print from the first row and column.
  print_sheet_block(first_row_offset, first_column_offset, rows, columns, sheet,
                    table_rows_per_page(report_page_state().page_length, kFirstFormReservedLines));
}

void print_scrollsheet(int first_row_offset, int first_column_offset, int rows, int columns,
                       const ScrollsheetParams& sheet) {
  print_sheet_block(first_row_offset, first_column_offset, rows, columns, sheet,
                    table_rows_per_page(report_page_state().page_length, kFramedFormReservedLines));
}

void print_selection_header() {
  const CaseSelectionCondition& c = case_selection_condition();
  if (selection_active()) {
    clear_report_line();
    put_text_in_line(1, 25, "CASE SELECTION CONDITION:");
    // The file name is printed only while the condition is unchanged.
    if (!c.changed) put_text_in_line(27, 40, shared_settings().selection_file_name.view());
    end_report_line();
    clear_report_line();
    put_text_in_line(1, 12, " Exclude if:");
    // Overwrites the "Ex" in columns 2 and 3, which turns "Exclude if:" into "Include if:" for any
    // mode other than 0.
    if (c.mode != 0) put_text_in_line(2, 2, "In");
    end_report_line();
    const std::string_view text = c.text.view();
    for (int part = 0; part < 2; ++part) {
      clear_report_line();
      // The condition is split into two lines of 76 characters. substr throws when its start lies
      // past the end, so the text must be at least 76 characters long, blanks included.
      put_text_in_line(3, 76, text.substr(static_cast<std::size_t>(part * 76), 76));
      end_report_line();
    }
  }
  const WeightState& w = weight_state();
  // Weighting needs both the switch and a variable number above 0; otherwise no weight line is
  // printed.
  if (w.on && w.variable > 0) {
    clear_report_line();
    put_text_in_line(1, 17, "Cases weighted by");
    put_weight_variable_name(0, 19, true);
    end_report_line();
  }
}

}  // namespace qta
