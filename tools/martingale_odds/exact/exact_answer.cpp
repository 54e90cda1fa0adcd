#include "martingale_odds/exact/exact_answer.h"

namespace martingale::odds {

std::variant<exact_answer, refusal> answer_exactly(const table_rules&) { return refusal{"not computed yet"}; }

std::variant<double, refusal> ruin_probability_within(const table_rules&, std::uint64_t) {
    return refusal{"not computed yet"};
}

std::variant<std::uint64_t, refusal> smallest_bankroll(const table_rules&, double) {
    return refusal{"not computed yet"};
}

}  // namespace martingale::odds
