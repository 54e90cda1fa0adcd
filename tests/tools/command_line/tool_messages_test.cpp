// The refusal, the help and the version, as every tool writes them.
#include "command_line/tool_messages.h"

#include <gtest/gtest.h>

namespace command_line {
namespace {

constexpr tool_identity tool{"some-tool", "usage: some-tool [--every K] FIRST"};

TEST(ToolMessages, NameTheToolAndShowItsUsage) {
    EXPECT_EQ(refusal_text(tool, "--every needs a value"),
              "some-tool: --every needs a value\nusage: some-tool [--every K] FIRST\n");
    EXPECT_EQ(help_text(tool, "Does a thing.\n  --every K  every K-th\n"),
              "usage: some-tool [--every K] FIRST\nDoes a thing.\n  --every K  every K-th\n");
    EXPECT_EQ(version_text(tool), "some-tool " MARTINGALE_VERSION "\n");
}

}  // namespace
}  // namespace command_line
