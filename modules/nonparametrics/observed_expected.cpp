// Observed versus expected frequencies.
#include "modules/nonparametrics/observed_expected.h"

#include <algorithm>
#include <cmath>

#include "modules/nonparametrics/nonpar_case_pass.h"
#include "modules/nonparametrics/nonpar_values.h"
#include "shell/core/number_special.h"
#include "shell/core/report_state.h"
#include "shell/core/shared_settings.h"
#include "shell/data/data_file_format.h"
#include "shell/output/scrollsheet.h"
#include "shell/screen/screen_text.h"
#include "shell/stats/chi_square.h"

namespace qta {
namespace {

// Turns pairs of observed and expected frequencies into a chi-square table. The run clears its
// totals, then a pass over the data file hands each case valid in both variables to
// add_observed_expected, which updates the sums and keeps the first rows for listing. After the
// pass the sheet is built from those totals alone, so the file is read once. The count of uses
// gives the degrees of freedom, the labels of unnamed cases and the choice between a Sum row and
// the note about unlisted cases.
constexpr std::string_view kLine2 = "Chi-Square =             df =          p < .";
constexpr std::string_view kMoreCases = "The first 625 cases are shown in Scrollsheet";
constexpr std::string_view kNotEnough = " Not enough valid cases.  ";
// Two of the 625 rows are held back for the separator and the Sum row.
constexpr int kSummaryRowsFit = kMostListedCases - 2;  // 623

}  // namespace

void add_observed_expected(ObservedExpectedTotals& t, double observed, double expected, std::int32_t repeats,
                           const std::string& label) {
  // Both values are narrowed before subtracting, so the sums add up the same 4-byte values that
  // the rows show.
  const float o = static_cast<float>(observed), e = static_cast<float>(expected);
  const float difference = o - e;
  // With O = 12 and E = 10 the term is 2 * 2 / 10 = 0.4. A case with E of zero or less gets 0 here
  // but still enters the count and the other sums, so it also adds a degree of freedom.
  const float term = e > 0.0f ? difference * difference / e : 0.0f;
  for (std::int32_t r = 0; r < repeats; ++r) {
    ++t.count;
    // Past the limit the rows stop growing while the totals go on, so chi-square covers every case
    // used.
    if (t.count <= kMostListedCases) {
      t.rows.insert(t.rows.end(), {o, e, difference, term});
      // The number is the running count of uses, not the case's place in the file. A case used
      // three times gets three numbers, whereas a named case repeats its name.
      t.labels.push_back(label.empty() ? "C:" + integer_text(t.count, 6) : label);
    }
    if (e > 0.0f) t.chi_square += term;
    t.sum_observed += o;
    t.sum_expected += e;
    t.sum_difference += difference;
  }
}

float observed_expected_p(const ObservedExpectedTotals& t) {
  // One case gives 0 and no cases give -1; both end in the mark instead of a tail with no degrees
  // of freedom.
  const std::int32_t df = std::min(t.count - 1, kMostObservedExpectedDf);
  if (df <= 0) return not_computed4();
  return static_cast<float>(chi_square_upper_tail(t.chi_square, static_cast<double>(df)));
}

ResultSheet observed_expected_sheet(const ObservedExpectedTotals& t, int label_length, bool case_names) {
  ResultSheet sheet = nonpar_sheet();
  // 623 cases fill 625 rows with the sums; 624 or 625 cases are listed in full without them.
  const int listed = std::min(t.count, static_cast<std::int32_t>(kMostListedCases));
  const bool sums = t.count <= kSummaryRowsFit;
  const int rows = listed + (sums ? 2 : 0);
  sheet.rows = rows;
  sheet.size4(rows, 4, 0.0f);
  // The stored rows are flat and 0-based while the sheet is 1-based: row 2, column 3 comes from
  // element 4 * 1 + 2 = 6.
  for (int r = 1; r <= listed; ++r)
    for (int c = 1; c <= 4; ++c)
      sheet.at4(r, c) = t.rows[static_cast<std::size_t>(4 * (r - 1) + (c - 1))];
  sheet.row_label_length = label_length;
  sheet.label_width = std::max(10, label_length);
  for (int r = 0; r < listed; ++r) sheet.row_labels.push_back(padded_text(t.labels[static_cast<std::size_t>(r)], label_length));
  if (sums) {
    // The separator row is made of special values in the cells and a label of rule marks, so it
    // takes a label like any other row.
    for (int c = 1; c <= 4; ++c) sheet.at4(listed + 1, c) = special_value4(-4);
    sheet.row_labels.push_back(std::string(static_cast<std::size_t>(label_length), kRuleLabelMark));
    sheet.at4(listed + 2, 1) = static_cast<float>(t.sum_observed);
    sheet.at4(listed + 2, 2) = static_cast<float>(t.sum_expected);
    sheet.at4(listed + 2, 3) = static_cast<float>(t.sum_difference);
    sheet.at4(listed + 2, 4) = static_cast<float>(t.chi_square);
    sheet.row_labels.push_back(padded_text(case_names ? "     Sum  " : "     Sum", label_length));
  }
  sheet.heading_1 = {"observed", "expected", "        ", "(O-E)**2"};
  sheet.heading_2 = {"freq-cy ", "freq-cy ", " O - E  ", "  /E    "};
  sheet.label_heading_first = "Case";
  sheet.title[0] = "Observed vs. Expected Frequencies";
  std::string line2(kLine2);
  // The three offsets fit the gaps in kLine2; change the text and the offsets together.
  place_text(line2, 14, auto_real_text(static_cast<float>(t.chi_square), 8));
  // This is c - 1 itself; the cap of 30,000 applies inside observed_expected_p.
  place_text(line2, 31, integer_text(t.count - 1, 8));
  place_text(line2, 44, fixed_real_text(observed_expected_p(t), 8, 6));
  sheet.title[1] = line2;
  sheet.title[2] = t.count > kMostListedCases ? std::string(kMoreCases) : std::string();
  sheet.options = kSheetOptionsRules;
  sheet.graph_mode = 0;
  return sheet;
}

int run_observed_expected(ObservedExpectedInput& in) {
  in.totals = ObservedExpectedTotals{};
  const DataDescription& d = data_description();
  // A name length outside 1 to 20 counts as no names, and the rows are then numbered.
  const int name_length = d.case_name_length >= 1 && d.case_name_length <= 20 ? d.case_name_length : 0;
  show_progress_box(4, 59, " Reading data file ... ");
  // The reader puts each case name into the work line at the output position.
  TextWorkBuffer& line = text_work_buffer();
  output_field().position = 1;
  const int stopped = pass_over_cases(
      [&](std::int32_t, std::span<const std::byte> record, std::int32_t repeats) {
        const double o = case_value8(record, in.observed), e = case_value8(record, in.expected);
        // Both values must be valid for the case to count; true lets the pass go on to the next
        // case.
        if (!valid_value(o, in.observed_missing) || !valid_value(e, in.expected_missing)) return true;
        std::string label;
        if (name_length > 0) label = std::string(line.line.data(), static_cast<std::size_t>(name_length));
        output_field().position = 1;
        add_observed_expected(in.totals, o, e, repeats, label);
        return true;
      },
      true);
  if (stopped != 0) return 1;
  const ObservedExpectedTotals& t = in.totals;
  show_progress_note("Read " + integer_text(t.count, 5) + "  cases; sorting ....  ");
  // A single valid case leaves no degree of freedom, so the message replaces the table.
  if (t.count - 1 <= 0) {
    clear_span_at(shared_settings().progress_row + 1, 5, 57);
    show_test_message(kNotEnough);
    return 1;
  }
  // Names get two extra columns, so a name of 8 makes labels 10 wide, the same width as numbered
  // rows get.
  ResultSheet sheet = observed_expected_sheet(t, name_length > 0 ? name_length + 2 : 10, name_length > 0);
  // This replaces the options set by the sheet builder, so the rules flag has to be given again.
  sheet.options = static_cast<std::int16_t>(kSheetOptionsRules | (in.batch ? kSheetBatchFlag : 0));
  show_nonpar_sheet(sheet);
  return 1;
}

}  // namespace qta
