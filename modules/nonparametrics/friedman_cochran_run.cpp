// The Friedman and Cochran Q run.
#include "modules/nonparametrics/friedman_cochran_run.h"

#include <algorithm>

#include "modules/nonparametrics/nonpar_case_pass.h"
#include "modules/nonparametrics/nonpar_values.h"


namespace qta {
namespace {

// Runs the Friedman or Cochran analysis from the case pass to the finished result sheet.
// run_friedman_cochran feeds each record's values into shared totals, hands the means to the
// caller, and lets friedman_sheet or cochran_sheet lay out the figures. The title lines are
// templates with blank fields, filled by column position, so a change in their wording also moves
// the positions used in those two functions.
constexpr std::string_view kFriedmanTitle = "Friedman Anova and Kendall Coeff. of Concordance";
constexpr std::string_view kFriedmanLine2 = "ANOVA Chi Sqr. (N =        , df =   ) =           p < ";
constexpr std::string_view kFriedmanLine3 = "Coeff. of Concordance =           Aver. rank r =    ";
constexpr std::string_view kCochranTitle = "Cochran's Q Test";
// The digits only hold places: the fields written at columns 20 and 28 cover them completely.
constexpr std::string_view kCochranLine3 = " Q =         , df = 12, p < .123456";
constexpr std::string_view kCochranNotComputed = "Cochran's Q cannot be computed";
constexpr std::string_view kInsufficient = " Insufficient number of valid cases, N = ";

std::string trimmed_left(std::string s) {
  // A text of blanks alone becomes empty, since the search then finds nothing and the erase takes
  // it all.
  s.erase(0, s.find_first_not_of(' '));
  return s;
}

// The number of names sets the number of rows, and the matrix is sized here, so this has to come
// before cells are written. Labels are appended, which expects a sheet without any.
void table_rows(ResultSheet& sheet, const std::vector<std::string>& names, int columns) {
  const int k = static_cast<int>(names.size());
  sheet.rows = k;
  sheet.size4(k, columns, 0.0f);
  for (const std::string& n : names) sheet.row_labels.push_back(padded_text(n, 8));
}

}  // namespace

ResultSheet friedman_sheet(const FriedmanResults& r, std::int32_t n, const std::vector<std::string>& names) {
  ResultSheet sheet = nonpar_sheet();
  table_rows(sheet, names, 4);
  for (int j = 1; j <= sheet.rows; ++j) {
    // Sheet cells count from 1, the result vectors from 0; each vector needs at least as many
    // entries as there are names.
    const auto at = static_cast<std::size_t>(j - 1);
    sheet.at4(j, 1) = r.average_rank[at];
    sheet.at4(j, 2) = r.rank_sum[at];
    sheet.at4(j, 3) = r.mean[at];
    sheet.at4(j, 4) = r.sd[at];
  }
  sheet.heading_1 = {"Average ", " Sum of ", "        ", "        "};
  sheet.heading_2 = {" Rank   ", " Ranks  ", " Mean   ", "Std.Dev."};
  sheet.graph_names = {"Avrg.Rnk", "Sum.Rnks", "Mean", "Std.Dev."};
  sheet.title[0] = std::string(kFriedmanTitle);
  std::string line2(kFriedmanLine2);
  // Positions count from 1: the eight blanks after "N =" are columns 20 to 27, and the comma
  // stands in column 28.
  place_text(line2, 20, integer_text(n, 8));
  place_text(line2, 34, integer_text(r.df, 3));
  place_text(line2, 40, auto_real_text(r.chi_square, 10));
  // p comes last on its line, so its leading blanks can go without shifting other text; it then
  // stands one blank after the sign.
  place_text(line2, 55, trimmed_left(auto_real_text(r.p, 8)));
  sheet.title[1] = line2;
  std::string line3(kFriedmanLine3);
  place_text(line3, 24, auto_real_text(r.concordance, 10));
  place_text(line3, 49, trimmed_left(auto_real_text(r.average_r, 10)));
  sheet.title[2] = line3;
  return sheet;
}

ResultSheet cochran_sheet(const CochranResults& r, std::int32_t n, const std::vector<std::string>& names,
                          std::int16_t code_zero, std::int16_t code_one) {
  ResultSheet sheet = nonpar_sheet();
  table_rows(sheet, names, 3);
  for (int j = 1; j <= sheet.rows; ++j) {
    const auto at = static_cast<std::size_t>(j - 1);
    sheet.at4(j, 1) = r.sum[at];
    sheet.at4(j, 2) = r.percent_one[at];
    sheet.at4(j, 3) = r.percent_zero[at];
  }
  // The headings carry the user's own codes, the code for one first, in the order of the two
  // percent columns: codes 1 and 2 for one and zero give "1's" and "2's".
  sheet.heading_1 = {"        ", padded_text(std::to_string(code_one) + "'s", 8),
                     padded_text(std::to_string(code_zero) + "'s", 8)};
  sheet.heading_2 = {"  Sum   ", "Percent ", "Percent "};
  sheet.title[0] = std::string(kCochranTitle);
  sheet.title[1] = "Number of valid cases: " + std::to_string(n);
  // Without a positive denominator q and p hold only the mark, so a sentence replaces the
  // template.
  if (r.computed) {
    std::string line3(kCochranLine3);
    place_text(line3, 5, auto_real_text(r.q, 9));
    place_text(line3, 20, integer_text(r.df, 3));
    place_text(line3, 28, fixed_real_text(r.p, 8, 6));
    sheet.title[2] = line3;
  } else {
    sheet.title[2] = std::string(kCochranNotComputed);
  }
  return sheet;
}

int run_friedman_cochran(FriedmanCochranInput& in) {
  // Code 72 selects Cochran's Q; any other code runs Friedman.
  const bool cochran = in.analysis_code == 72;
  // Variables beyond the fiftieth are left out of the analysis.
  const int k = static_cast<int>(std::min<std::size_t>(in.variables.size(), kMostRelatedVariables));
  FriedmanCochranTotals totals = start_friedman_cochran(k, cochran, in.code_zero, in.code_one);
  std::vector<double> missing(in.missing_codes);
  // Brought to exactly k entries, because a shorter list of codes would make
  // add_friedman_cochran_case refuse each case. Variables without a code get 0 as theirs.
  missing.resize(static_cast<std::size_t>(k), 0.0);
  std::vector<double> values(static_cast<std::size_t>(k));
  const int stopped = pass_over_cases(
      [&](std::int32_t, std::span<const std::byte> record, std::int32_t repeats) {
        for (int j = 0; j < k; ++j)
          values[static_cast<std::size_t>(j)] = case_value8(record, in.variables[static_cast<std::size_t>(j)]);
        // The result is not needed: a refused case changes no totals, and the pass goes on to the
        // next record either way.
        add_friedman_cochran_case(totals, values, missing, repeats);
        return true;
      },
      false);
  // A stopped pass leaves before the counts and triples in the input are replaced.
  if (stopped != 0) return 1;
  in.valid_cases = totals.n;
  in.unweighted_cases = totals.unweighted;
  // Stored and handed over before the sheet is shown, so the means are ready when its graph hook
  // is called.
  in.means_triples = means_plot_triples(totals);
  if (in.on_means) in.on_means(in.means_triples);
  std::vector<std::string> names(in.names);
  // The sheets take their row count from the names, so the list is cut or filled with empty names
  // to match the k entries of the results.
  names.resize(static_cast<std::size_t>(k));
  ResultSheet sheet = nonpar_sheet();
  if (cochran) {
    const CochranResults r = finish_cochran(totals);
    sheet = cochran_sheet(r, totals.n, names, in.code_zero, in.code_one);
  } else {
    const FriedmanResults r = finish_friedman(totals);
    // The sheet still follows the message, with means and ranks filled and the statistics at the
    // not-computed mark.
    if (!r.enough_cases) show_test_message(std::string(kInsufficient) + std::to_string(totals.n));
    sheet = friedman_sheet(r, totals.n, names);
  }
  show_progress_note(" Sorting ... ");
  // The batch flag is added to the usual options and does not replace them.
  sheet.options = static_cast<std::int16_t>(kSheetOptions | (in.batch ? kSheetBatchFlag : 0));
  sheet.graph_mode = -1;
  sheet.graph_hook = in.means_hook;
  show_nonpar_sheet(sheet);
  return 1;
}

}  // namespace qta
