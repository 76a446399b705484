// Routines of the screen toolkit, the report destinations and the later
// shell panels that start-up and the unit layer call. They stand here until
// their own files land; each then moves to its own header.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/fixed_text.h"
#include "shell/data/case_reader.h"
#include "shell/data/file_entry.h"
#include "shell/data/variable_window.h"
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


}  // namespace qta
