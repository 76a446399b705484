// Typing single values: numbers, or codes given by their value labels in
// quotes, the range check of a typed number, and the weight variable.
// Rows and columns are 1-based; variables are 1-based (0 = no variable).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace qta {

// Where a value is typed and how it is read.
struct ValueFieldSpec {
  int row = 1, column = 1, width = 8;  // the field on the screen
  int length = 8;                      // characters of the text
  bool real = false;                   // a 4-byte real, else a 4-byte integer code
  int variable = 0;                    // known variable: labels and F1 review
  int error_row = 1, error_column = 1;  // the 12-character message place
  int decimals = 2;
};

// The field's text as the editor shows it: the value (real) or the code,
// left-aligned in `length` characters. A screen that shows the field the
// same way keeps it in place when editing starts.
std::string value_field_text(const ValueFieldSpec& field, float value, std::int32_t code);
// 0 entered (value or code set), 1 Escape (both unchanged).
int edit_value_field(const ValueFieldSpec& field, int& cursor, float& value, std::int32_t& code);
// An int16 through the value field; values outside -32767..32767 are refused.
int enter_value(const ValueFieldSpec& field, int& cursor, std::int16_t& value);
// 1 with " TOO  SMALL " or " TOO  LARGE " shown at the position, else 0.
int check_value_range(int row, int column, std::int32_t value, std::int32_t minimum, std::int32_t maximum);

// Switches weighting; when switched on, asks the variable number at the
// position. 1 when no data file is open (weighting off), else 0.
int enter_weight_variable(std::span<const char> names, int row, int column);
// The weight variable's name, or "OFF": into the report line at column
// `column` (to_report), else on the screen at the row and column.
void put_weight_variable_name(int row, int column, bool to_report);

}  // namespace qta
