// A write's failure in the system's words, from the code the result carries.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "reporting/vocabulary/write_result.h"

namespace martingale {
namespace {

TEST(WriteResult, DescribesTheFailureInTheSystemsWords) {
    struct describe_case {
        write_result result;
        std::string words;
    };
    const std::vector<describe_case> cases{
        {{write_outcome::failed, ENOSPC}, "No space left on device"},
        {{write_outcome::failed, EBADF}, "Bad file descriptor"},
        {{write_outcome::reader_gone, EPIPE}, "Broken pipe"},
        {{write_outcome::failed, EFBIG}, "File too large"},
        {{write_outcome::failed, 0}, "the system took no byte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        EXPECT_EQ(describe(c.result), c.words);
    }
}

}  // namespace
}  // namespace martingale
