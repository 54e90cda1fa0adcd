// The POSIX descriptor sink against a stand-in kernel: what it makes of a failed write.
#include "reporting/posix/descriptor_sink.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/support/fake_output_stream.h"

namespace martingale {
namespace {

// A gone reader ends the process; any other failure makes the stream go silent. Either
// way the sink keeps the failure with the system's code for it.
TEST(DescriptorSink, AFailedWriteEndsTheProcessOnlyWhenTheReaderHasGone) {
    struct failure_case {
        const char* name;
        int error;
        std::vector<int> exit_statuses;
        write_outcome outcome;
    };
    const std::vector<failure_case> cases{
        {"pipe without a reader", EPIPE, {141}, write_outcome::reader_gone},
        {"socket reset by its reader", ECONNRESET, {141}, write_outcome::reader_gone},
        {"datagram socket whose reader has closed", ECONNREFUSED, {141}, write_outcome::reader_gone},
        {"no space", ENOSPC, {}, write_outcome::failed},
        {"closed descriptor", EBADF, {}, write_outcome::failed},
    };
    const std::string text(3000, 'x');
    EXPECT_EQ(fake_output_stream{}.sink.failure(), write_result{}) << "no failure before the first write";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake_output_stream stream{{takes(600), fails(c.error)}};
        stream.out << text;
        EXPECT_EQ(stream.fd.exit_statuses, c.exit_statuses);
        EXPECT_TRUE(stream.out.bad());
        EXPECT_EQ(stream.fd.writes.size(), 2u) << "nothing written after the failure";
        EXPECT_EQ(stream.fd.received, text.substr(0, 512));
        EXPECT_EQ(stream.sink.failure(), (write_result{c.outcome, static_cast<std::uint32_t>(c.error)}));
    }
}

}  // namespace
}  // namespace martingale
