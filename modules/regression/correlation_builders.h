// The builders of the correlation pass: means, standard deviations (divisor
// N), valid N and the correlation matrix of the matrix variable set, under
// the four missing-data modes. They read accepted cases from a case source
// and write the statistics block and the pass counters of the regression
// records. All running statistics use the updating (provisional means)
// form: d = x - mean; mean += d / n; SS += (x - mean) d.
#pragma once

#include <cstdint>
#include <span>

namespace qta {

// State of one value of a case.
constexpr std::uint8_t kValuePresent = 0;
constexpr std::uint8_t kValueMissing = 1;  // its missing code, a special code or not computed
constexpr std::uint8_t kValueLarge = 2;    // |x| > 1.0E+15: missing for every builder but pairwise long

// Results of next_case.
constexpr int kSourceCase = 0;
constexpr int kSourceEnd = 1;
constexpr int kSourceCancelled = 2;

// Where the builders get their cases: the data file through the case reader,
// or a table in a test.
class CorrelationCaseSource {
 public:
  virtual ~CorrelationCaseSource() = default;
  // Back to the first case.
  virtual void rewind() = 0;
  // The next accepted case: the n values of the matrix variable set with their
  // states, and how many times it is used (ceil(w) for a weight w >= 2).
  virtual int next_case(std::span<double> values, std::span<std::uint8_t> states, std::int32_t& uses) = 0;
  // Called once at the end of every pass over the cases.
  virtual void end_pass() {}
  // Pairwise long: the pair (i, j) whose pass starts.
  virtual void start_pair(int /*i*/, int /*j*/) {}
};

// Each returns 0 done, 1 done with a problem in the status (1..4), 2 cancelled.
// Casewise deletion, or with means_mode the means mode after means_pass.
int correlations_casewise(int& status, CorrelationCaseSource& source, bool means_mode);
int means_pass(int& status, CorrelationCaseSource& source);
// Pairwise with 8-byte pair accumulators (at most 60 variables).
int correlations_pairwise(int& status, CorrelationCaseSource& source);
// Pairwise with 4-byte pair accumulators (more than 60 variables).
int correlations_pairwise_compact(int& status, CorrelationCaseSource& source);
// One pass over the cases for every pair.
int correlations_pairwise_long(int& status, CorrelationCaseSource& source);

// Zeroes the statistics of the n variables and the pass counters.
void clear_matrix_statistics(int n);

}  // namespace qta
