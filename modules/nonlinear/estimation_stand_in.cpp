// Stand-in for the estimation settings screen.
#include "modules/nonlinear/estimation_stand_in.h"

#include <string>

#include "modules/nonlinear/data_pass.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"

namespace qta::stand_in {

// Shows the data pass's three counts on a cleared screen, waits at a notice and returns 1, the
// code for going back. Neither argument has a name or an effect. The counts are read from the
// shared data pass state, so the pass must have run first for them to describe the current data.
int run_estimation_screen(int, int) {
  const DataPassState& pass = data_pass_state();
  clear_rows(1, module_screen_rows());
  set_highlight_colour();
  put_text_at(1, 20, 40, " NONLINEAR ESTIMATION: ESTIMATION       ");
  set_normal_colour();
  const std::string rows = "Valid cases: " + std::to_string(pass.rows_stored);
  const std::string distinct = "Distinct cases stored: " + std::to_string(pass.distinct_cases);
  const std::string read = "Cases read: " + std::to_string(pass.cases_read);
  put_text_at(5, 3, static_cast<int>(rows.size()), rows);
  put_text_at(6, 3, static_cast<int>(distinct.size()), distinct);
  put_text_at(7, 3, static_cast<int>(read.size()), read);
  constexpr std::string_view kNotice = " Estimation is not available yet ";
  // The texts are built before being placed because each call needs the length along with the
  // characters.
  show_message_and_wait(static_cast<int>(kNotice.size()), kNotice, true);
  return 1;
}

}  // namespace qta::stand_in
