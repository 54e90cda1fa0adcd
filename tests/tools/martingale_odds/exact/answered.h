#pragma once

#include <gtest/gtest.h>

#include <variant>

#include "martingale_odds/exact/exact_answer.h"

namespace martingale::odds::testing {

// The exact answer for `rules`; a refusal fails the test, with its message.
inline exact_answer answered(const table_rules& rules) {
    auto answer = answer_exactly(rules);
    if (auto* refused = std::get_if<refusal>(&answer)) ADD_FAILURE() << "refused: " << refused->message;
    return std::get<exact_answer>(answer);
}

}  // namespace martingale::odds::testing
