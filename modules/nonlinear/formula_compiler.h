// Compiler of the formula language of the user-specified model: the model
// statement "variable = expression;" and the loss statement "expression;"
// become postfix stack code (stack_code.h).
//
// Positions in a statement are 1-based character indexes. Every name that is
// neither a data-file variable nor a keyword is a parameter, numbered in the
// order of first use. Error numbers are 1..20 (kCompileErrorTexts), -1 when
// the statement compiled.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "modules/nonlinear/nonlinear_model.h"
#include "modules/nonlinear/stack_code.h"
#include "platform/fixed_text.h"

namespace qta {

constexpr std::int16_t kCompiledOk = -1;

enum StatementKind : std::uint8_t {
  kModelStatement = 0,
  kLossStatement = 1,
};

// Keyword names; the position (1-based) is the keyword number.
constexpr std::array<std::string_view, 17> kFormulaKeywordTable{
    "PRED", "OBS", "PI",  "EULER",  "SQRT", "EXP", "LOG",  "LOG2",  "LOG10",
    "SIN",  "COS", "TAN", "ARCSIN", "SINH", "ABS", "SIGN", "POWER",
};

// Compile error texts by error number - 1; shown padded to 52 characters.
constexpr std::array<std::string_view, 20> kCompileErrorTexts{
    " Unexpected end of expression",
    " Integer constant out of range",
    " Unexpected character",
    " Identifier too long",
    " Memory overflow - code too large",
    " Dep. Var. cannot appear on both sides of equation",
    " Invalid format of variable (vX)",
    " A non-existent variable was referenced",
    " Variable (e.g., v10) expected",
    " Expect digits after \"E\" or \"D\"",
    " Expect integer after \"E\" or \"D\"",
    " Real constant out of range",
    " expected \"(\" after function",
    " expected \")\" after function",
    " Missing \")\" in expression (parenthesis not closed)",
    " Error in expression (empty?)",
    " expected \"=\" after variable",
    " Variables are not permitted",
    " Parameters are not permitted here",
    " Keywords PRED and OBS not valid in this statement",
};

// The text of compile error n (1..20), blank-padded to 52 characters.
FixedText<52> compile_error_text(int error_number);

// Compiles one statement. `statement` is the text the compiler reads (the
// string of a length-prefixed string; see statement_compile_text). The
// variable names (8 characters, indexed by variable number - 1) are turned to
// upper case in place. The counts and lists are written only when the
// statement compiled; the lists receive at most their span's size entries.
// The model statement writes the dependent variable number; the loss
// statement reads it. On an error the code holds what was stored before the
// fault and must not be run.
void compile_formula(std::string_view statement, int variable_count,
                     std::span<FixedText<8>> variable_names, std::int16_t& variables_referenced,
                     std::int16_t& parameters_found, std::span<std::int16_t> variable_list,
                     std::span<FixedText<8>> parameter_names, StackCode& code,
                     std::int16_t& dependent_variable, std::int16_t& error_number,
                     std::int16_t& error_position, std::uint8_t statement_kind);

// What the compiler reads for a statement field: the field up to its last
// character that is neither blank nor NUL, then a blank, ";" and a blank.
std::string statement_compile_text(std::span<const char> field);

struct StatementCompileOutcome {
  std::int16_t error_number = kCompiledOk;
  std::int16_t cursor = 0;  // editor cursor (1-based field position) at the fault; 0 when compiled
};

// The formula editor's compile on Enter: compiles the model statement or the
// loss statement of `run` against the data file's variables, and on success
// stores the code, the lists and the counts in the records (the model
// statement's variables become the independent variables of `model`).
StatementCompileOutcome compile_user_statement(std::uint8_t statement_kind,
                                               std::span<FixedText<8>> variable_names,
                                               NonlinearModelSettings& model,
                                               NonlinearRunSettings& run);

// Checks of a compiled pair, in order: 0 when it passes, else the number of
// the first failed check (its text in kUserFunctionCheckTexts).
int check_user_function(const NonlinearModelSettings& model, const NonlinearRunSettings& run);

constexpr std::array<std::string_view, 4> kUserFunctionCheckTexts{
    " Too many parameteres; max=47.",
    " Too many variables; max=50.",
    " No parameters in user-defined function. ",
    " No indep. variables in user-defined function. ",
};

}  // namespace qta
