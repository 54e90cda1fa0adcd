#include "reporting/vocabulary/progress_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "reporting/output_sink.h"
#include "reporting/output_stream.h"
#include "reporting/progress_line_writer.h"

namespace martingale {
namespace {

// A sink that keeps every buffer it is given.
struct kept_text final : output_sink {
    std::string text;

    bool write_buffer(std::span<const char> buffer) override {
        text.append(buffer.begin(), buffer.end());
        return true;
    }
};

// The definition, the nine pieces inserted into a stream, and the program's writer give
// the same line.
TEST(ProgressLine, PrintsNinePiecesInPlainDecimal) {
    constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
    constexpr auto highest = std::numeric_limits<std::int32_t>::max();
    struct line_case {
        progress_line line;
        std::string expected;
    };
    const std::vector<line_case> cases{
        {{10000, 9989, 12, -2287}, "Serie numero:10000 Vittorie:9989 Sconfitte:12 Capitale=-2287\n"},
        {{0, 0, 0, 0}, "Serie numero:0 Vittorie:0 Sconfitte:0 Capitale=0\n"},
        {{lowest, highest, lowest, highest},
         "Serie numero:-2147483648 Vittorie:2147483647 Sconfitte:-2147483648 Capitale=2147483647\n"},
        {{-2147477296, 7, 1000000, lowest},
         "Serie numero:-2147477296 Vittorie:7 Sconfitte:1000000 Capitale=-2147483648\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        std::ostringstream inserted;
        insert_progress_line(inserted, c.line);
        EXPECT_EQ(inserted.str(), c.expected);

        kept_text sink;
        output_stream out{sink};
        progress_line_odometer odometer;
        write_progress_line(out, odometer, c.line);
        out << std::string(output_buffer_size, '.');  // the character after a full buffer sends it
        EXPECT_EQ(sink.text.substr(0, c.expected.size()), c.expected);
    }
}

}  // namespace
}  // namespace martingale
