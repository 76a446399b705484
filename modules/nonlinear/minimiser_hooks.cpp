// Calls through the minimiser hooks; an empty report, poll or flag hook does nothing.
#include "modules/nonlinear/minimiser_hooks.h"

#include <utility>

namespace qta {

// Adapts a loss that returns an optional to the bool-and-reference form of the minimiser's
// objective, and guards the calls through the other hooks. An empty loss or one without a value
// gives false and leaves the caller's value as it was.
std::function<bool(std::span<const double>, double&)> objective_of(LossFunction loss) {
  return [loss = std::move(loss)](std::span<const double> parameters, double& value) {
    if (!loss) return false;
    const std::optional<double> result = loss(parameters);
    if (!result) return false;
    value = *result;
    return true;
  };
}

// The test before the call makes an empty objective count as a failed evaluation, where calling it
// would throw. The parameters must hold at least n values.
bool minimiser_loss(const MinimiserHooks& hooks, std::span<const double> parameters, int n, double& loss) {
  return hooks.objective && hooks.objective(parameters.first(static_cast<std::size_t>(n)), loss);
}

void minimiser_show_iteration(const MinimiserHooks& hooks, std::int16_t iteration, double loss,
                              std::span<const double> parameters, int n) {
  if (hooks.iteration_line) hooks.iteration_line(iteration, loss, parameters.first(static_cast<std::size_t>(n)));
}

bool minimiser_user_stopped(const MinimiserHooks& hooks) { return hooks.user_break && hooks.user_break(); }

void minimiser_set_processing_finished(const MinimiserHooks& hooks, bool finished) {
  if (hooks.set_processing_finished) hooks.set_processing_finished(finished);
}

}  // namespace qta
