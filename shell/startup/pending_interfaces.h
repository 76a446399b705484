// Routines of the screen toolkit, the report destinations and the later
// shell panels that start-up and the unit layer call. They stand here until
// their own files land; each then moves to its own header.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/fixed_text.h"
#include "shell/data/case_reader.h"
#include "shell/output/report_destination.h"
#include "shell/output/report_line.h"
#include "shell/screen/cursor_shapes.h"
#include "shell/screen/flush_keyboard.h"
#include "shell/screen/keyboard_macro_state.h"
#include "shell/screen/messages.h"
#include "shell/screen/mouse_keys.h"
#include "shell/screen/mouse_settings.h"

namespace qta {

inline void set_normal_cursor_shape() { set_normal_cursor(); }


// The variable window of the open data file.
void show_variable_list(int top_row, int height, std::span<const char> names, int variable_count, bool display_only);

// File-name entry and the overwrite question of the file dialogs.
int enter_file_name(std::string_view prompt, int prompt_length, const FixedText<40>& default_name,
                    FixedText<40>& name, std::string_view default_extension);
void confirm_overwrite(const FixedText<40>& name, int& answer);

// The weighting record is the case reader's WeightState.
using WeightVariableSetting = WeightState;
inline WeightVariableSetting& weight_variable_setting() { return weight_state(); }

}  // namespace qta
