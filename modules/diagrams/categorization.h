// Categorization of one variable for histograms and box plots: the default
// range of unit-width categories, the scanning of typed boundaries, the
// three counting methods and the integer counts.
//
// Category k (1-based) covers the values above b(k) up to and including
// b(k+1); values at or below b(1) fall in category 1, values above b(n+1)
// in category n. Bounds and counts are 4-byte reals, as the job keeps them;
// running weight totals are 8-byte sums.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "modules/diagrams/diagram_job.h"

namespace qta {

// |x| / 10,000,000.
float scale_to_step(float x);

// The proposed range low .. high of unit-width categories and their number
// (rounded, at most 32,000).
void compute_default_range(float minimum, float maximum, float& low, float& high, std::int32_t& count);

bool is_number_char(char c);

// Reads the next number of the text from the 1-based position: 0 with the
// value (the position behind it), 1 at the end of the text or on an error,
// which sets `error`.
int scan_next_number(std::string_view text, int& position, double& value, int length, bool& error);

// Errors of the boundaries entry, and their texts.
constexpr int kBoundsOk = 0;
constexpr int kBoundsDescending = 1;
constexpr int kBoundsTooMany = 2;
constexpr int kBoundsUnexpected = 3;
constexpr int kBoundsTooFew = 4;
std::string_view bounds_error_text(int error);

// Scans the boundaries text into bounds (at most max_count): kBoundsOk with
// the count, or one of the errors.
int scan_category_bounds(std::string_view text, int max_count, std::span<float> bounds, int& count);

// Whether typed bounds b(1) .. b(count) take in every value from the data
// minimum to the data maximum.
bool bounds_cover_range(std::span<const float> bounds, int count, float data_minimum, float data_maximum);

// One case of the data set: its value of the categorized variable and its weight.
using CaseValueFetch = std::function<void(std::int32_t record, float& value, float& weight)>;

// Equal capacity over the records 1 .. records in ascending order of the
// value: categories of about valid_weight / n, never splitting ties; the
// last category takes what is left. Sets n, counts and bounds.
void count_equal_capacity(DiagramJob& job, std::int32_t records, const CaseValueFetch& fetch);

// Equal width w from the job's minimum: bounds b(k) = minimum + (k-1) w,
// rounded to whole numbers when `round_to_whole`. 1 when two bounds are
// closer than 1.0e-6 (the caller shows message 36).
int set_equal_width_bounds(DiagramJob& job, float width, bool round_to_whole);

// Adds each record's weight to the count of its category under the job's bounds.
void count_by_bounds(DiagramJob& job, std::int32_t records, const CaseValueFetch& fetch);

// Category of x under bounds b(1) .. b(n+1).
int category_of(const DiagramJob& job, float x);

// Renumbers the categories 0 .. n for the INTEGER scale: the bounds are
// kept in saved_bounds and become k - 1.
void number_categories(DiagramJob& job);

// Rounds the weighted counts to integers (halves away from zero) and steps
// them until they add up to `valid_cases`; the sum before the steps is
// returned in `rounded_total`. A step only changes a category rounded the
// wrong way, and the steps stop when there is none.
void round_category_counts(std::span<float> counts, int n, std::int32_t valid_cases, std::int32_t& rounded_total);

}  // namespace qta
