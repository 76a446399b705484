// Stand-in for the residual plots.
#include "modules/nonlinear/residual_plots_stand_in.h"

#include <string_view>

#include "shell/screen/messages.h"

namespace qta::stand_in {

void plot_stored_column(int) {
  constexpr std::string_view kNotice = " Plots are not available yet ";
  show_message_and_wait(static_cast<int>(kNotice.size()), kNotice, true);
}

}  // namespace qta::stand_in
