// Estimation status codes that the minimisers return and the iteration driver
// interprets (int16). The Simplex minimiser has codes of its own, which the
// driver translates.
#pragma once

#include <cstdint>

namespace qta {

namespace estimation_status {
constexpr std::int16_t kInternalError = 0;  // also any code not listed here
constexpr std::int16_t kConverged = 1;
constexpr std::int16_t kEstimatesSuspect = 2;  // direction vanished or uphill, or update overflow
constexpr std::int16_t kIterationLimit = 3;
constexpr std::int16_t kSearchFailed = 4;  // no new set of directions
constexpr std::int16_t kTooFewQuasiNewtonIterations = 5;
constexpr std::int16_t kLossNotEvaluable = 999;
constexpr std::int16_t kUserStop = -99;
}  // namespace estimation_status

namespace simplex_status {
constexpr std::int16_t kConverged = 0;
constexpr std::int16_t kInvalidInput = 1;
constexpr std::int16_t kIterationLimit = 2;
}  // namespace simplex_status

// The driver's reading of a Simplex status: 0 -> 1, 1 -> 0, 2 -> 3; 999 and -99 pass.
constexpr std::int16_t translate_simplex_status(std::int16_t status) {
  switch (status) {
    case simplex_status::kConverged: return estimation_status::kConverged;
    case simplex_status::kInvalidInput: return estimation_status::kInternalError;
    case simplex_status::kIterationLimit: return estimation_status::kIterationLimit;
    default: return status;
  }
}

}  // namespace qta
