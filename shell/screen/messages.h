// Numbered messages, yes/no questions, hints, key waits, the warning sound
// and the user-break check, all on the message (bottom) row.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "shell/core/message_tables.h"

namespace qta {


void show_message(int n);
void show_message_text(int length, std::string_view text);
void show_message_and_wait(int length, std::string_view text, bool through_reader);

int ask_question(int n);
int ask_yes_no(int length, std::string_view text);
int ask_on_message_line(int length, std::string_view text, bool through_reader);
void read_yes_no_answer(int& answer);
void read_yes_no_direct(int& answer);
int read_yes_no_escape();
int confirm_ok(int row);

void set_option_keys(std::uint16_t mask);
void show_hint_line(int n);

void wait_key_with_prompt(int row, int column, bool through_reader);
void wait_for_key_at(int row, int column);
void prompt_any_key_bottom();

void sound_beep();
void sound_beeps(int n);
int report_work_space_shortage(int flag);
int poll_user_break();

}  // namespace qta
