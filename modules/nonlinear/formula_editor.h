// The formula editor of the user-specified model: the model statement and
// then the loss statement are typed, compiled on Enter and confirmed, with
// the compile error's text on the bottom row and the cursor at the fault.
//
// Screen rows (80 x 25): the variable window or the syntax help at the top,
// the model statement's window with its prompt on row 15, the loss
// statement's window with its prompt on row 20.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "modules/nonlinear/nonlinear_model.h"
#include "platform/fixed_text.h"

namespace qta {

// Characters a statement may hold: two window rows, which leaves room for
// the " ; " the compiler reads after the text.
constexpr int kModelStatementLength = 148;
constexpr int kLossStatementLength = 144;

constexpr std::string_view kDefaultLossStatement = "( PRED - OBS ) ** 2";

// The syntax help, 13 lines of 74 characters.
extern const std::array<std::string_view, 13> kFormulaSyntaxHelp;

// Edits and compiles both statements; 0 when both compiled and were
// confirmed, -1 when the user left with Esc (both statements and what was
// compiled from them are then as they were before the call).
int edit_user_function(std::span<FixedText<8>> variable_names, NonlinearModelSettings& model,
                       NonlinearRunSettings& run);

// The edit-and-compile loop of one statement: its ending key, -1 for Esc.
int edit_statement(std::uint8_t statement_kind, std::span<FixedText<8>> variable_names,
                   NonlinearModelSettings& model, NonlinearRunSettings& run);

// Opens or closes the syntax help window.
void toggle_syntax_window();
bool syntax_window_open();

}  // namespace qta
