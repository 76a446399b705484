// Calls through the minimisers' hooks (shell/stats/quasi_newton.h): the loss
// to minimise, the per-iteration report, the user-stop poll and the shell's
// processing-finished flag. The minimisers never see case data or the screen;
// the iteration driver binds these to the loss evaluation, the iteration line
// and the keyboard poll.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "shell/stats/quasi_newton.h"

namespace qta {

// The loss at a parameter vector (n values); no value when the loss cannot be
// evaluated at all (the minimiser then ends with status 999).
using LossFunction = std::function<std::optional<double>(std::span<const double> parameters)>;

// The hooks' objective for a loss.
std::function<bool(std::span<const double>, double&)> objective_of(LossFunction loss);

// The loss at the first n values of `parameters`; false when it cannot be evaluated.
bool minimiser_loss(const MinimiserHooks& hooks, std::span<const double> parameters, int n, double& loss);
void minimiser_show_iteration(const MinimiserHooks& hooks, std::int16_t iteration, double loss,
                              std::span<const double> parameters, int n);
bool minimiser_user_stopped(const MinimiserHooks& hooks);
void minimiser_set_processing_finished(const MinimiserHooks& hooks, bool finished);

}  // namespace qta
