// One-way frequency tables; see the header.
#include "modules/tables/one_way_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "modules/tables/counting_pass.h"
#include "platform/memory_arena.h"
#include "platform/video_memory.h"
#include "shell/core/byte_codec.h"
#include "shell/core/key_codes.h"
#include "shell/core/number_fields.h"
#include "shell/core/shared_settings.h"
#include "shell/core/units.h"
#include "shell/data/case_reader.h"
#include "shell/data/data_file_format.h"
#include "shell/data/input_file_panel.h"
#include "shell/data/selection_condition.h"
#include "shell/data/value_entry.h"
#include "shell/data/value_labels.h"
#include "shell/output/framed_scrollsheet.h"
#include "shell/screen/messages.h"
#include "shell/screen/progress_bar.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "shell/screen/input_context.h"

namespace qta {
namespace {

// Counts the distinct values of one variable and shows them as a scrollable sheet.
// one_way_tables() picks the variables, from a list or by asking, and one_way_distribution()
// carries each through reading, sorting, labelling and display. Values go into a OneWayCollector,
// which sorts and merges its records when they fill up; finish() must run before the records are
// shown, since until then they may be unsorted and hold duplicates. A status of -2 means that
// reading was broken off, and it ends the whole run, not just the current table.
std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Fewer free records than this after a merge: the area counts as full.
constexpr std::size_t kFreeRecordsAfterMerge = 100 / sizeof(ValueCountRecord) + 1;
// Above this many bytes of rows the cell display and the graph key go off.
constexpr int kLargestShownBytes = 20588;
// Columns shared by the row labels, a gap of 2 and the number columns of 10 each.
constexpr int kScreenLabelRoom = 74;
// Eight characters for each number column, so that cutting at 8 * columns drops whole headings.
constexpr std::string_view kHeadings = "     N  cumm. %     %   ";
constexpr std::string_view kLabelHeading = "    code  AlphaVal  Value Label";

void put_at(int row, int column, std::string_view text) {
  put_text_at(row, column, static_cast<int>(text.size()), text);
}

DosHandle data_file_handle() { return unit_table().handle_of(shared_settings().data_file_unit); }

// The format is passed through shared parameters, so they are set anew on each call and stay set
// afterwards.
std::string value_text(float value) {
  std::array<char, 8> text;
  text.fill(' ');
  TextFormatParams& p = text_format_params();
  p.position = 1;
  p.width = 8;
  p.decimals = 3;
  format_real4_to_text(value, text);
  return std::string(text.begin(), text.end());
}

std::string line62(std::string text) {
  text.resize(62, ' ');
  return text;
}

}  // namespace

// The gap is halved from n down to 1, for example 5, 2, 1 for ten records. The loop can end only
// after a pass with gap 1, which is a plain insertion sort and guarantees the order. Equal values
// may change places, which does not matter to a merge that sums them.
void sort_value_records(std::span<ValueCountRecord> r) {
  const std::size_t n = r.size();
  if (n < 2) return;
  // The factor is 1 / ln 2, which makes this a base-2 logarithm; the small addition keeps exact
  // powers of two from being rounded down a pass.
  const int passes = static_cast<int>(std::log(static_cast<double>(n)) * 1.442695 + 0.00001);
  std::size_t gap = n;
  for (int pass = 0; pass < passes || gap > 1; ++pass) {
    gap = std::max<std::size_t>(1, gap / 2);
    for (std::size_t i = gap; i < n; ++i)
      for (std::size_t j = i; j >= gap && r[j - gap].value > r[j].value; j -= gap) std::swap(r[j - gap], r[j]);
    if (gap == 1) break;
  }
}

// Needs sorted input, because each record is compared only with the last one kept. (1, 2), (1, 3),
// (4, 1) becomes (1, 5), (4, 1) and returns 2. The records behind the returned count are leftovers
// that the caller has to cut off.
int merge_equal_values(std::span<ValueCountRecord> r) {
  if (r.empty()) return 0;
  std::size_t kept = 0;
  for (std::size_t i = 1; i < r.size(); ++i) {
    if (r[i].value != r[kept].value) r[++kept] = r[i];
    else r[kept].count += r[i].count;
  }
  return static_cast<int>(kept + 1);
}

// The capacity is raised to at least 4096 + 26 records. After a cut to 4096 rows at least 26 are
// then free, more than the 13 that compact() asks for, so adding can go on.
OneWayCollector::OneWayCollector(int capacity_records, std::function<void(bool)> on_compaction)
    : capacity_(static_cast<std::size_t>(std::max(capacity_records, kOneWayMaxRows + 2 * 13))),
      on_compaction_(std::move(on_compaction)) {
  records_.reserve(capacity_);
}

void OneWayCollector::add(float value, double weight) {
  // Room is made before the record goes in, so the size never passes the reserved capacity. The
  // weight enters the total here, once, whatever later becomes of the record.
  if (records_.size() >= capacity_) compact();
  records_.push_back({value, static_cast<float>(weight)});
  total_ += weight;
}

void OneWayCollector::add_missing(double weight) {
  has_missing_ = true;
  missing_ += weight;
  total_ += weight;
}

void OneWayCollector::compact() {
  ++compactions_;
  // The callback is paired, true before and false after, and the code using it relies on this to
  // open and remove a box.
  if (on_compaction_) on_compaction_(true);
  sort_value_records(records_);
  records_.resize(at(merge_equal_values(records_)));
  // Still full: only the smallest values can be shown; the rest go, their
  // weight staying in the total.
  if (capacity_ - records_.size() < kFreeRecordsAfterMerge && records_.size() > at(kOneWayMaxRows)) {
    // A dropped value has 4096 smaller ones still kept, and these stay. If it is read again it
    // cannot climb back into the final rows, so no row is shown with only part of its count.
    records_.resize(at(kOneWayMaxRows));
    truncated_ = true;
  }
  if (on_compaction_) on_compaction_(false);
}

// The last merge may still leave more than 4096 values even if no compaction ever cut them, so the
// limit is applied here again.
void OneWayCollector::finish() {
  sort_value_records(records_);
  records_.resize(at(merge_equal_values(records_)));
  if (records_.size() > at(kOneWayMaxRows)) {
    records_.resize(at(kOneWayMaxRows));
    truncated_ = true;
  }
}

// The box stays on the screen until a matching pop_screen_area(), which the collector's callback
// calls after the compaction.
void show_working_box() {
  open_box(1, 1, 31, 3, 1);
  put_at(2, 6, "computing ... ");
}

// The limits keep rows times columns near 4096 cells: 1364 rows by 3 make 4092, and 2047 by 2 make
// 4094.
int one_way_columns(int rows) { return rows >= 2048 ? 1 : rows >= 1365 ? 2 : 3; }

// Counts of 2 and 6 with 2 missing give a total of 10, percentages of 20, 60 and 20, and
// cumulative ones of 20, 80 and 100. When rows were cut, the last cumulative figure stays below
// 100, because the total still holds their weight.
std::vector<float> arrange_distribution_columns(const OneWayCollector& c, int columns) {
  const auto& r = c.records();
  const std::size_t rows = r.size() + (c.has_missing() ? 1 : 0);
  std::vector<float> m(rows * at(columns), 0.0f);
  // A total of zero is replaced by 1 to avoid dividing by zero.
  const double total = c.total() > 0 ? c.total() : 1.0;
  double cumulative = 0;
  for (std::size_t i = 0; i < rows; ++i) {
    const double n = i < r.size() ? r[i].count : c.missing();
    const double percent = 100.0 * n / total;
    cumulative += percent;
    m[i] = static_cast<float>(n);
    if (columns >= 2) m[rows + i] = static_cast<float>(cumulative);
    if (columns >= 3) m[2 * rows + i] = static_cast<float>(percent);
  }
  return m;
}

namespace {

// Reads the variable's values: -2 on a break.
int collect_values(int variable, OneWayCollector& c) {
  const int w = data_description().value_width == 8 ? 8 : 4;
  const std::span<const std::byte> missing_values = data_file_missing_values();
  std::array<std::byte, 8> missing{};
  // The missing-data codes lie one after another, w bytes for each variable. They are copied only
  // if the table reaches as far as this variable.
  if (at(variable) * at(w) <= missing_values.size())
    std::copy_n(missing_values.begin() + static_cast<std::ptrdiff_t>(at(variable - 1) * at(w)), w, missing.begin());
  std::vector<std::byte> record(
      at(kCaseNumberBytes + w * std::max<int>(1, shared_settings().variable_count)));
  const std::size_t position = at(get_case_value_position(variable_slot(variable)) - 1);
  weight_state().weight4 = 1.0f;
  weight_state().weight8 = 1.0;
  rewind_data_file();
  open_case_progress_bar();
  const std::int32_t cases = shared_settings().case_count;
  int status = 0;
  // Without a selection or weights the other values of a case are not needed, so a single value is
  // read instead of the whole record.
  if (!selection_active() && !weight_state().on) {
    // Every case counts once: the one value is read straight from its place.
    const std::span<const std::byte> md(missing.data(), at(w));
    const LinearAddress buffer = allocate_dos_block(1);
    const int name_length = std::max<int>(data_description().case_name_length, 0);
    const std::int32_t record = name_length + w * shared_settings().variable_count;
    // The base position is taken after the rewind above. With no case names, 4-byte values and 10
    // variables, a case takes 40 bytes, and variable 3 of case 2 lies 8 + 40 bytes after the base.
    const std::int32_t first = unit_table().position_of(shared_settings().data_file_unit) + name_length +
                               w * (variable - 1);
    for (std::int32_t i = 1; i <= cases && buffer != 0; ++i) {
      if (poll_user_break()) {
        status = -2;
        // Leaves by break rather than return, so that the block is freed, the progress bar closed
        // and the file rewound below.
        break;
      }
      update_progress_bar(i);
      if (read_at_position(data_file_handle(), first + (i - 1) * record, buffer, static_cast<std::int16_t>(w)) != 0) {
        sound_beeps(1);
        show_message(5);
        status = -2;
        break;
      }
      const std::span<const std::byte> value = linear_span(buffer, at(w));
      if (is_missing_value(value, md)) c.add_missing(1.0);
      else c.add(value_as_real4(value), 1.0);
    }
    if (buffer != 0) free_dos_block(buffer);
    finish_progress_bar();
    rewind_data_file();
    return status;
  }
  for (std::int32_t i = 1; i <= cases; ++i) {
    const int result = read_next_case(i, record);
    // A case that is left out adds to neither the counts nor the total, so percentages refer to
    // the selected cases only.
    if (result == kCaseLeftOut) continue;
    if (result == kCaseStop) {
      status = -2;
      break;
    }
    const double weight = weight_state().on ? weight_state().weight8 : 1.0;
    const std::span<const std::byte> value(record.data() + position, at(w));
    if (is_missing_value(value, std::span<const std::byte>(missing.data(), at(w)))) c.add_missing(weight);
    else c.add(value_as_real4(value), weight);
  }
  finish_progress_bar();
  rewind_data_file();
  return status;
}

// The data file's value labels of one variable: its run of 14-byte records
// in a window of their own, and the base of its long labels.
class ValueLabelSource {
 public:
  explicit ValueLabelSource(int variable) {
    const int v = shared_settings().variable_count;
    // Each early return leaves located_ false, and short_label() then answers with blanks instead
    // of searching.
    if (!data_description().has_value_labels || v < 1) return;
    const std::uint32_t paragraphs = (kScreenSaveAreaBytes + 15) / 16;
    window_ = allocate_dos_block(paragraphs);
    if (window_ == 0) return;
    counts_.assign(at(v), 0);
    offsets_.assign(at(v), 0);
    const DosHandle handle = data_file_handle();
    if (load_value_label_index(handle, v, counts_, offsets_, window_, static_cast<std::int32_t>(paragraphs * 16)) != 0)
      return;
    std::array<std::byte, 4> base{};
    // The long-label bases follow a table of 6 bytes for each variable. With 10 variables, the
    // entry for variable 3 is 60 + 8 = 68 bytes into the section.
    const std::int32_t at_base = data_description().section6_offset + 6 * v + 4 * (variable - 1);
    const LinearAddress scratch = allocate_dos_block(1);
    if (scratch == 0) return;
    if (read_at_position(handle, at_base, scratch, 4) == 0) {
      const std::span<const std::byte> b = linear_span(scratch, 4);
      std::copy(b.begin(), b.end(), base.begin());
      long_base_ = get_i32le(base, 0);
    }
    free_dos_block(scratch);
    int located = variable;
    located_ = locate_value_labels(located, counts_, offsets_) == 0;
  }
  // The object owns its window, so it cannot be copied: two copies would free the same block
  // twice.
  ~ValueLabelSource() {
    if (window_ != 0) free_dos_block(window_);
  }
  ValueLabelSource(const ValueLabelSource&) = delete;
  ValueLabelSource& operator=(const ValueLabelSource&) = delete;

  // The short label (8 blanks without one) and, when asked, the long one.
  std::string short_label(float value, std::string* long_label) const {
    FixedText<8> alpha;
    int length = 0;
    std::int16_t reference = -1;
    // The lookup is given neither the variable nor the window, so it depends on what the
    // constructor's calls set up. Do not locate another variable's labels while this object is in
    // use.
    if (!located_ || alpha_value_of_code(value, alpha, length, reference) != 0) return std::string(8, ' ');
    if (long_label != nullptr && reference >= 0) {
      FixedText<kLabelTextBytes> text;
      // long_label is written only after a successful read, so the caller should fill it with its
      // default first.
      int used = 0;
      if (read_value_long_label(data_file_handle(), long_base_, reference, used, text) == 0)
        *long_label = std::string(text.view());
    }
    return std::string(alpha.view());
  }

 private:
  LinearAddress window_ = 0;
  std::vector<std::int16_t> counts_;
  std::vector<std::int32_t> offsets_;
  std::int32_t long_base_ = 0;
  bool located_ = false;
};

// One table for one variable: -2 when the reading was broken.
int one_way_distribution(int variable, bool batch, int capacity) {
  const HelpTopicScope help(9);
  OneWayCollector c(capacity, [](bool before) {
    if (before) show_working_box();
    else pop_screen_area();
  });
  if (collect_values(variable, c) == -2) return -2;
  c.finish();
  // With nothing to show the status is 0, not -2, so a batch goes on to its next variable.
  if (c.records().empty() && !c.has_missing()) {
    sound_beeps(1);
    show_message(24);
    return 0;
  }
  const int n = static_cast<int>(c.records().size()) + (c.has_missing() ? 1 : 0);
  const int columns = one_way_columns(n);
  std::vector<float> matrix = arrange_distribution_columns(c, columns);
  // Bytes left for each label once the numbers and texts have their share of the work area. For
  // 1364 rows and 3 columns this is 68 - 24 + 4 = 48, too few for a long label, so 18 is chosen;
  // for 4096 rows and 1 column it is 13, which leaves just the 8 of the value.
  const int room = std::min(60, (kOneWayWorkAreaBytes - 8 * n) / std::max(n, 1) - 8 * columns + 4);
  // The long label, when there is room for it, is cut to what leaves every
  // number column on the screen.
  const int label_length =
      room >= 60 ? std::min(60, kScreenLabelRoom - 2 - 10 * columns) : room >= 18 ? 18 : 8;
  const ValueLabelSource value_labels(variable);
  std::vector<char> labels;
  labels.reserve(at(n * label_length));
  for (int i = 0; i < n; ++i) {
    std::string label;
    if (i < static_cast<int>(c.records().size())) {
      const float value = c.records()[at(i)].value;
      label = value_text(value);
      std::string long_label(40, ' ');
      // The label is built as 8 + 2 + 8 + 2 + 40 characters. At 3 number columns the length is 74
      // - 2 - 30 = 42, so 22 characters of the long label remain.
      if (label_length >= 18)
        label += "  " + value_labels.short_label(value, label_length > 18 ? &long_label : nullptr);
      if (label_length > 18) label += "  " + long_label;
    } else {
      label = "MissData";
    }
    // The labels are joined without separators and found again by their length, so each must be
    // exactly label_length long.
    label.resize(at(label_length), ' ');
    labels.insert(labels.end(), label.begin(), label.end());
  }
  FixedText<kLabelTextBytes> variable_label;
  int label_used = 0;
  const bool has_label = read_variable_label(data_file_handle(), variable, label_used, variable_label) == 0;
  const std::span<const char> names = data_file_variable_names();
  // Names take 8 characters each: variable 3 has bytes 16 to 23. The name stays empty if the list
  // is too short.
  std::string name = at(variable) * 8 <= names.size() ? std::string(names.data() + at(variable - 1) * 8, 8) : "";
  char number[8];
  std::snprintf(number, sizeof number, "%3d", variable);
  std::string title = line62(std::string("var.") + number + " - " + name) +
                      line62(has_label ? std::string(variable_label.view()) : "") +
                      line62(c.truncated() ? "First 4096 values" : "One way distribution");
  std::string headings(kHeadings.substr(0, at(8 * columns)));
  headings += std::string(headings.size(), ' ');
  std::vector<char> cell_texts(matrix.size() * 8, ' ');
  // N as an integer in the cell's 8 characters, or with 2 decimals when weighted.
  const std::array<std::int8_t, 3> formats{static_cast<std::int8_t>(weight_state().on ? 2 : -8), 2, 2};
  // The heading over the row labels, on screen and in print; the sheets
  // that follow get back the heading they had.
  FixedText<64>& label_heading = shared_settings().label_heading_texts[0];
  const FixedText<64> heading_before = label_heading;
  // The cuts at 8, 18 and 31 fall at the ends of the three headings, which stand at the same
  // offsets as the parts of the row labels.
  label_heading = kLabelHeading.substr(0, at(label_length > 18 ? 31 : label_length >= 18 ? 18 : 8));
  std::int16_t flags = framed_flag::kColumnFormats;
  if (batch) flags |= framed_flag::kPrintAllAtOnce;
  // Reached from 2574 rows on, as 2573 * 8 = 20584 is still within the limit.
  if (n * 8 > kLargestShownBytes) flags |= framed_flag::kNoKeyHint | framed_flag::kNoGraphKey;
  FramedSheetParams sheet;
  // The sheet gets a view of the matrix, not a copy, so the vector must not be resized or released
  // before view_framed_scrollsheet() returns.
  sheet.matrix = std::as_writable_bytes(std::span<float>(matrix));
  sheet.cell_texts = cell_texts;
  sheet.column_formats = std::span<const std::int8_t>(formats).first(at(columns));
  sheet.column_headings = headings;
  sheet.row_labels = labels;
  sheet.title = title;
  sheet.ld = static_cast<std::int16_t>(n);
  sheet.matrix_columns = static_cast<std::int16_t>(columns);
  sheet.rows = static_cast<std::int16_t>(n);
  sheet.columns = static_cast<std::int16_t>(columns);
  sheet.visible_rows = 15;
  sheet.visible_columns = static_cast<std::int16_t>(columns);
  sheet.label_width = static_cast<std::int16_t>(label_length + 2);
  sheet.column_width = 10;
  sheet.title_width = 22;
  sheet.note_line_mode = 1;
  sheet.label_length = static_cast<std::int16_t>(label_length);
  sheet.text_length = 8;
  sheet.heading_length = 8;
  sheet.flags = flags;
  sheet.current_row = 1;
  sheet.current_column = 1;
  view_framed_scrollsheet(sheet);
  label_heading = heading_before;
  return 0;
}

}  // namespace

void one_way_tables(std::span<const std::int16_t> list) {
  const int nv = shared_settings().variable_count;
  if (nv < 1) return;
  const int w = data_description().value_width == 8 ? 8 : 4;
  // The work area less what is set aside for the variables and the list. With 100 variables of 4
  // bytes and an empty list, (104332 - 1200) / 8 gives 12891 records.
  const int capacity = (kOneWayWorkAreaBytes - nv * (8 + w) - 2 * static_cast<int>(list.size())) /
                       static_cast<int>(sizeof(ValueCountRecord));
  if (!list.empty()) {
    for (std::int16_t v : list)
      if (v >= 1 && v <= nv && one_way_distribution(v, true, capacity) == -2) break;
    return;
  }
  // Kept between calls, so the next variable is proposed each time. After the last one, or when
  // the current file has fewer variables, the proposal starts again at 1.
  static int last_shown = 0;
  for (;;) {
    std::int16_t proposed = static_cast<std::int16_t>(last_shown >= nv ? 1 : last_shown + 1);
    const int top = screen_rows() - 4;
    open_box(top, 38, 42, 3, 1);
    put_at(top + 1, 40, "Enter variable no:");
    int result = 0;
    for (;;) {
      ValueFieldSpec field;
      field.row = top + 1;
      field.column = 60;
      field.width = 6;
      field.length = 6;
      field.error_row = top + 1;
      field.error_column = 67;
      field.decimals = 0;
      int cursor = 1;
      result = enter_value(field, cursor, proposed);
      if (result == 1) break;
      // A number out of range keeps the box open and asks again; only a valid one or result 1
      // leaves the inner loop.
      if (check_value_range(top + 1, 67, proposed, 1, nv) == 0) break;
    }
    // The box is removed before result is looked at, so both ways out leave the screen as it was.
    pop_screen_area();
    if (result == 1) return;
    last_shown = proposed;
    if (one_way_distribution(proposed, false, capacity) == -2) return;
  }
}

}  // namespace qta
