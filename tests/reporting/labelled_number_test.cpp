#include "reporting/labelled_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>

namespace martingale {
namespace {

// The room a line takes at its longest is what the definition writes for the longest
// numbers.
TEST(LabelledNumber, TheLongestLineIsExactlyTheRoomItNeeds) {
    constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
    std::ostringstream longest;
    insert_progress_line(longest, {lowest, lowest, lowest, lowest});
    EXPECT_EQ(longest.str().size(), max_progress_line_size);
}

}  // namespace
}  // namespace martingale
