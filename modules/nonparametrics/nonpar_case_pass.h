// One pass over the cases of the data file through the shell's case reader
// (selection condition and frequency weights applied), the progress box of
// the tests, and the messages the passes show.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace qta {

// visit(case number, record, repeats): repeats is ceil(w) for a weight of 2
// or more, else 1; false ends the pass early (a limit). The file is rewound
// before and after and the progress bar runs. 0 done, 1 the reader stopped
// (break, end of file or read error); with warn_inaccessible a read error
// shows "WARNING:  file <name> is inaccessible" first.
int pass_over_cases(const std::function<bool(std::int32_t, std::span<const std::byte>, std::int32_t)>& visit,
                    bool warn_inaccessible);

// The message on the bottom row with the press-any-key prompt and a beep.
void show_test_message(std::string_view text);

// The progress box of a test: a frame `width` wide and 4 rows high from
// `column`, one row above the progress row, the text on that row from
// column + 1 and the row below cleared.
void show_progress_box(int column, int width, std::string_view text);
// A text on the row below the progress text from column 6 (the row cleared first).
void show_progress_note(std::string_view text);
// " Please wait, processing variable <x> and variable <y>".
std::string pair_progress_text(std::string_view first_name, std::string_view second_name);

}  // namespace qta
