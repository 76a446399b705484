// A module program as data: its description and the one routine that runs
// it, from the screen-save area through start-up and the main loop to the
// way out with the module's number. A new program fills a description and
// calls run_module from its main.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "shell/core/module_hooks.h"
#include "shell/core/shared_settings.h"

namespace qta {

struct ModuleDescription {
  std::int16_t number = 0;          // module number, the next-action code of a normal end
  std::string_view title;           // upper-case title of the title line
  std::string_view short_title;     // "[qta/N:  ...]"
  ModuleNameWords name_words;
  std::span<const std::string_view> messages;  // message-table entries from 26 on
  ModuleHooks hooks;                // the shell's calls back into the module
  std::uint16_t option_keys = 0;    // option-key mask of set_option_keys
  std::int16_t help_topic = 1;      // help code of the option-key flags
  // 0: the fixed screen-save area. Else the area takes the largest free
  // block up to this many paragraphs, and work_space_short() tells whether
  // it got less.
  std::uint32_t screen_save_paragraphs = 0;
  // Right after module start-up, with its result (1: no exchange file read).
  void (*after_startup)(int startup_result) = [](int) {};
  // After start-up and the shell's defaults: the module's own settings.
  void (*set_up)() = [] {};
  // One pass of the main loop: 1 leaves the module, anything else goes on.
  int (*run_once)() = [] { return 1; };
  // Before the way out: the module frees what it holds.
  void (*finish)() = [] {};
};

// Sets up the screen-save area, the module's number, help code, messages and
// hooks, runs module start-up, the titles, the graph and report-line
// defaults and the option keys, then the module's set-up and its main loop;
// ends through leave_module with the module's number.
[[noreturn]] void run_module(const ModuleDescription& module);

// The screen-save area: cap 0 takes the fixed area; else the largest free
// block up to cap paragraphs, once (an area already placed stays).
void set_up_screen_save_stack(std::uint32_t cap);
// Paragraphs a sized screen-save area takes: the largest free block, at most the cap.
std::uint32_t screen_save_paragraphs_for(std::uint32_t largest_free, std::uint32_t cap);
// True when a sized screen-save area got fewer paragraphs than its cap.
bool work_space_short();

}  // namespace qta
