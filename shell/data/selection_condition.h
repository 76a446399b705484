// The case-selection condition: its record, the tokenizer and compiler of
// the condition text, and the evaluator the case reader runs for each case.
//
// Code words (int16): 0..1000 a variable (0 = the case number), 1001 + k - 1
// constant k, -1 = -2 < -3 > -4 <> -5 <= -6 >= (after both operands),
// -7 NOT -8 AND -9 OR (postfix). The tokenizer adds -10 ( -11 ) and -99 end.
// Constants are stored in the data file's value width. Text positions are
// 1-based. Comparisons with a missing-data code (any NaN pattern, tested on
// its bits) follow the coprocessor's unordered rule.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/fixed_text.h"

namespace qta {

constexpr int kConditionTextBytes = 152;
constexpr int kConstantTableBytes = 608;
constexpr int kCodeWords = 152;
constexpr int kMaxCodeWords = 151;     // what the selection-file reader accepts
constexpr int kMaxConstants = 151;
constexpr std::int16_t kFirstConstantWord = 1001;
constexpr int kMaxOpenBrackets = 10;

namespace condition_code {
constexpr std::int16_t kEqual = -1, kLess = -2, kGreater = -3, kNotEqual = -4, kLessEqual = -5, kGreaterEqual = -6;
constexpr std::int16_t kNot = -7, kAnd = -8, kOr = -9;
constexpr std::int16_t kOpen = -10, kClose = -11, kEnd = -99;
}  // namespace condition_code

struct CaseSelectionCondition {
  std::uint8_t changed = 0;
  std::uint8_t reserved1 = 0;
  std::uint8_t mode = 1;  // 0 exclude IF, otherwise INCLUDE if
  std::uint8_t reserved2 = 0;
  std::int16_t next_constant = kFirstConstantWord;
  std::int16_t next_code = 1;
  std::int16_t reserved3 = 1;
  std::array<std::byte, kConstantTableBytes> constants{};
  std::array<std::int16_t, kCodeWords> code{};
  FixedText<kConditionTextBytes> text;
};

CaseSelectionCondition& case_selection_condition();
// The selection-active byte: 1 while the case reader applies the condition.
std::uint8_t& selection_active();

// The editor's 30-character messages 1..11.
std::string_view condition_message(int error);

// Tokens of one condition text: at most one per character, plus the end.
constexpr int kMaxTokens = kConditionTextBytes + 1;
struct ConditionTokens {
  std::array<std::int16_t, kMaxTokens> code{};
  std::array<std::int16_t, kMaxTokens> position{};
};

// One operator stack per bracket level.
struct ConditionOperatorStack {
  std::array<std::array<std::int16_t, kMaxTokens>, kMaxOpenBrackets + 1> level{};
  std::array<int, kMaxOpenBrackets + 1> depth{};
};

// Tokenizes the global condition's text (letters as capitals). 0 or an
// error 1..5, 10, 11; text position out: where it stopped.
int tokenize_condition(int& error, int variables, ConditionTokens& tokens, std::span<std::byte> constants,
                       int& text_position, int& token_count, std::int16_t& next_constant);
// Tokens to postfix code. 0 or an error 6..11 with the index (0-based) of
// the offending token.
int compile_condition(int& error, int& token_index, ConditionOperatorStack& stack, const ConditionTokens& tokens,
                      std::span<std::int16_t, kCodeWords> code, std::int16_t& next_code);
// Tokenizes and compiles the global text; on success the constants and code
// replace the record's, otherwise the record is left alone. 0 or the error
// number, with the text position for the cursor (at_token: the position is
// that of an offending token, not where the tokenizer stopped).
int compile_selection_text(int variables, int& error_position, bool* at_token = nullptr);
// The condition cleared: no constants, no code, not changed.
void clear_case_selection_condition();

// 0 use the case, 1 leave it out. The span starts at the case-number slot of
// a case record (variable k is k value widths further on).
int evaluate_condition(std::span<const std::byte> case_number_slot);

void mark_condition_unsaved();
int check_selection_unsaved();

}  // namespace qta
