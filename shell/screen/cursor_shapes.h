// Shapes of the hardware cursor: kind 1 for insert mode (a line), kind 2
// for overwrite mode (a block), by display class.
#pragma once

namespace qta {

void set_cursor_kind(int kind);
void set_normal_cursor();
void set_block_cursor();
void set_cursor_for_mode(int insert_flag);

// The line editor's insert flag: 1 insert, 0 overwrite; kept between fields.
int& insert_flag();

}  // namespace qta
