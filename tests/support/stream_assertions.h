#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "tests/support/expected_stream.h"

namespace martingale {

// Whether `written` is the start of the program's stream; if not, where it parts from it.
inline testing::AssertionResult starts_the_stream(const std::string& written) {
    const std::string expected = expected_stream(written.size());
    const auto mismatch = std::mismatch(written.begin(), written.end(), expected.begin(), expected.end()).first;
    if (mismatch == written.end()) {
        return testing::AssertionSuccess();
    }
    const auto at = static_cast<std::size_t>(mismatch - written.begin());
    const std::size_t from = at < 40 ? 0 : at - 40;
    return testing::AssertionFailure() << "byte " << at << " of " << written.size() << " differs: wrote "
                                       << testing::PrintToString(written.substr(from, 80)) << ", expected "
                                       << testing::PrintToString(expected.substr(from, 80));
}

}  // namespace martingale
