// Calls through the minimiser hooks; an empty report, poll or flag hook does nothing.
#include "modules/nonlinear/minimiser_hooks.h"

namespace qta {

bool minimiser_loss(const MinimiserHooks& hooks, std::span<const double> parameters, int n, double& loss) {
  if (!hooks.loss) return false;
  const std::optional<double> value = hooks.loss(parameters.first(static_cast<std::size_t>(n)));
  if (!value) return false;
  loss = *value;
  return true;
}

void minimiser_show_iteration(const MinimiserHooks& hooks, std::int16_t iteration, double loss,
                              std::span<const double> parameters, int n) {
  if (hooks.show_iteration_line) {
    hooks.show_iteration_line(iteration, loss, parameters.first(static_cast<std::size_t>(n)));
  }
}

bool minimiser_user_stopped(const MinimiserHooks& hooks) {
  return hooks.poll_user_break && hooks.poll_user_break();
}

void minimiser_set_processing_finished(const MinimiserHooks& hooks, bool finished) {
  if (hooks.set_processing_finished) hooks.set_processing_finished(finished);
}

}  // namespace qta
