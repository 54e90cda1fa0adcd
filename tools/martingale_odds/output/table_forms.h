#pragma once

#include <string>

#include "martingale_odds/output/answer_rows.h"

namespace martingale::odds {

// The answers as CSV (fields quoted as RFC 4180 quotes them, lines ending in LF): a header of column_keys(), then a
// line per rule set. An answer that does not apply is an empty field; a mean or median that is not finite is
// "infinite"; a series past the last one searched is ">N".
std::string csv_form(const answer_rows& answers);

// The answers as JSON: an array of one object per rule set, one object a line, each with the
// keys of its row that apply, numbers as JSON numbers. A mean or median that is not finite is
// null, with "<key>_infinite": true beside it; a series past the last one searched is null,
// with "<key>_beyond": N.
std::string json_form(const answer_rows& answers);

}  // namespace martingale::odds
