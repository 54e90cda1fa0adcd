#pragma once

#include <string>

#include "martingale_odds/output/answer_rows.h"

namespace martingale::odds {

// The answers for people: for each rule set a block of labelled lines, the labels in one
// column and the values beside them, blocks apart by an empty line. Probabilities come with
// 10 significant digits and as "1 in ..."; each players' estimate follows the exact answer
// it estimates, with its 95% interval and whether the exact answer lies within it.
std::string text_form(const answer_rows& answers);

}  // namespace martingale::odds
