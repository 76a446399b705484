// Small screen routines of the later programs: the titled module frame,
// the help and escape hint, a half-second wait and the two attributes of
// the direct video output.
#pragma once

namespace qta {

// The module's right-hand title right-aligned to column 79 on row + 1, an
// 80-column frame from the row, and a divider on row + 2.
void draw_titled_module_frame(int row, int height, int style);
// "F9 - help" (12 characters) and "<esc> " (6) with the keys in the prompt colour.
void show_help_escape_hint(int row, int column);
// Until the clock has advanced by half a second; no wait in a headless run.
void wait_half_second();
void set_video_attribute_normal();   // 07h
void set_video_attribute_inverse();  // 70h

}  // namespace qta
