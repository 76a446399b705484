// Least stand-ins for routines whose own files have not landed yet.
#include <cstdio>
#include <string>

#include "platform/dos_keyboard.h"
#include "platform/dos_system.h"
#include "platform/video_memory.h"
#include "shell/data/units.h"
#include "shell/output/report_state.h"
#include "shell/startup/pending_interfaces.h"
#include "shell/startup/shared_settings.h"

namespace qta {

void select_report_line_chars() {}

void open_report_output() { shared_settings().word(kOutputDestination) = 1; }

void close_output_file(int unit) {
  shared_settings().word(kOutputDestination) = 1;
  close_unit(unit);
}

}  // namespace qta
