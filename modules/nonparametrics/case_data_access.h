// The small routines every nonparametric analysis uses: reading one value
// (through the case reader) or one or two values (straight from the file)
// of a case with the module's one validity rule, the copy of a result table
// into the sheet with its markers turned into codes, the 4-byte erfc, a
// value fetch as a 4-byte real, a real written with decimals chosen from its
// size, the too-many-cases warning and the printed test header.
//
// Variables and slots are 1-based. Missing-data codes are 8-byte reals (a
// 4-byte file's codes widened), indexed by position in the analysis list.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace qta {

// 1.0E15 rounded to a 4-byte real, held as an 8-byte real.
constexpr double kValueLimit = 999999986991104.0;
// Markers of the module's result tables (4-byte reals).
float not_computed_mark();   // -8.88E-36
float empty_entry_mark();    // -9.99E-36
bool is_not_computed(float value);

// Valid: differs from its missing-data code and |value| <= the limit, both
// in 8-byte reals; a special code (a NaN pattern) is never valid.
bool valid_value(double value, double missing_code);

// The module's interrupted flag: set when a read stopped for a break, the
// end of the file or a read error.
bool& nonpar_interrupted();

// Reads the next case with the case reader (selection, weight, break check,
// progress) into the buffer, then takes the variable's value and the code of
// the missing-data slot. 1 stopped (the interrupted flag set); else 0 with
// valid false for a case left out or a value that fails the rule.
int read_case_value(int missing_slot, std::span<std::byte> case_buffer, std::span<const double> missing_codes,
                    std::int32_t case_number, int variable, bool& valid, bool& spare, double& value, double& code);

// One or two variables of the case read by position (no selection, no
// weight). y_variable <= 0: x alone, y and its code left untouched. An
// invalid x returns at once with valid false. 1 after a failed read; the
// caller polls for a break before each case.
int read_case_pair(int x_slot, int x_variable, int y_slot, int y_variable, std::span<const double> missing_codes,
                   std::int32_t case_number, bool& valid, bool& spare, double& x, double& x_code, double& y,
                   double& y_code);

// Rows 1..rows of columns 1..columns of a column-major 4-byte matrix into a
// target of the same leading dimension (may be the source): the empty mark
// becomes code -3, the not-computed mark the stored missing code (-1).
// Clears the column flag of every copied column.
void copy_results_to_sheet(std::span<const float> source, std::span<float> target, int ld, int rows, int columns,
                           std::span<std::int8_t> column_flags);

// Sets the flag, beeps and shows " Too many valid cases in data file.".
void warn_too_many_cases(bool& flag);

// Complementary error function, the Chebyshev-fitted rational form in
// 4-byte reals (Numerical Recipes erfcc): fractional error below 1.2E-7.
float erfc(float x);

// The slot's value (file width) of a record of values as a 4-byte real.
void get_value_real4(std::span<const std::byte> record, int slot, float& value);

// The value into the report line at the position in a field of the width,
// with 8 minus its integer digits as decimals; the not-computed mark is
// written as the missing code. Returns the new position.
std::int16_t format_real_auto(float value, int width, std::int16_t& position, std::uint8_t flags);
// The decimals format_real_auto chooses.
int auto_decimals(float value);
// The text format_real_auto writes, for screen fields and sheet titles.
std::string format_real_auto_text(float value, int width);

// The printed test header (data-file block, variable list, selection):
// nothing with screen-only output or the BRIEF style (result 8); else 0.
int print_test_header();

// Restores the last saved window when the save stack holds more than its base.
void pop_screen_area_above_base();

// Pairs (x(i), y(i)) at 2i, 2i + 1 for i = 1..n; pair 0 is zero.
void pack_value_pairs(int n, std::span<const float> x, std::span<const float> y, std::span<float> pairs);

}  // namespace qta
