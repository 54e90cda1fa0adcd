// A write's failure in the Windows system's words, from the code the result carries.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>

#include "reporting/vocabulary/write_result.h"

namespace martingale {
namespace {

TEST(WriteResultText, TheSystemsWordsWithoutFullStopOrLineEnd) {
    for (const long error : {ERROR_DISK_FULL, ERROR_INVALID_HANDLE, ERROR_ACCESS_DENIED, ERROR_NO_DATA}) {
        SCOPED_TRACE(error);
        const std::string words = describe({write_outcome::failed, static_cast<std::uint32_t>(error)});
        ASSERT_FALSE(words.empty());
        EXPECT_NE(words.rfind("error ", 0), 0u) << words << ": the system has words for it";
        EXPECT_EQ(words.find_first_of("\r\n"), std::string::npos) << words;
        EXPECT_NE(words.back(), '.') << words;
    }
}

TEST(WriteResultText, ACodeWithoutWordsAndNoCodeAtAll) {
    EXPECT_EQ(describe({write_outcome::failed, 0x2FFF'FFFFu}), "error 805306367");
    EXPECT_EQ(describe({write_outcome::failed, 0}), "the system took no byte");
}

}  // namespace
}  // namespace martingale
