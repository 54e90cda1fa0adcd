#include "reporting/windows/handle_sink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "reporting/block_output_buffer.h"
#include "tests/expected_stream.h"
#include "tests/windows/crlf_stream.h"
#include "tests/windows/fake_handle.h"

namespace martingale {
namespace {

// Text written to a stream over a handle_sink, whose handle behaves as `replies` say.
struct sink_stream {
    fake_handle handle;
    handle_sink sink{nullptr, fake_handle::calls};
    block_output_buffer buffer{sink};
    std::ostream out{&buffer};

    explicit sink_stream(std::vector<file_write_reply> replies = {}) : handle(std::move(replies)) {}
};

// Each block of 512 characters goes out in one write, as 512 + (its newlines) bytes.
TEST(HandleSink, WritesEachBlockWholeInCrLfForm) {
    struct text_case {
        const char* name;
        std::string text;
    };
    std::string line_at_the_edges(1537, 'x');
    line_at_the_edges[0] = line_at_the_edges[511] = line_at_the_edges[512] = line_at_the_edges[1023] = '\n';
    const std::vector<text_case> cases{
        {"the program's stream", expected_stream(5000)},
        {"newlines at a block's first and last character", line_at_the_edges},
        {"nothing but newlines", std::string(1025, '\n')},
        {"no newline", std::string(1025, 'x')},
    };
    for (const auto& c : cases) {
        sink_stream stream;
        stream.out << c.text;
        const std::size_t blocks = (c.text.size() - 1) / 512;
        ASSERT_EQ(stream.handle.writes.size(), blocks) << c.name;
        for (std::size_t block = 0; block < blocks; ++block) {
            const auto newlines = std::count(c.text.begin() + static_cast<std::ptrdiff_t>(block * 512),
                                             c.text.begin() + static_cast<std::ptrdiff_t>(block * 512 + 512), '\n');
            EXPECT_EQ(stream.handle.writes[block], 512 + static_cast<std::size_t>(newlines))
                << c.name << ", block " << block;
        }
        EXPECT_EQ(stream.handle.received, with_crlf(c.text.substr(0, blocks * 512))) << c.name;
        EXPECT_TRUE(stream.out.good()) << c.name;
    }
}

TEST(HandleSink, AShortWriteGoesOnWhereItStopped) {
    // The first buffer is a little over 512 bytes with its CRs and uses up six replies. The
    // seventh cuts into the second buffer, whose rest is then taken whole.
    sink_stream stream{std::vector<file_write_reply>(7, takes(100))};
    const std::string text = expected_stream(1100);
    stream.out << text;
    EXPECT_EQ(stream.handle.received, with_crlf(text.substr(0, 1024)));
    EXPECT_TRUE(stream.out.good());
}

// A gone reader ends the process; any other failure makes the stream go silent.
TEST(HandleSink, AFailedWriteEndsTheProcessOnlyWhenTheReaderHasGone) {
    struct failure_case {
        const char* name;
        DWORD error;
        std::vector<UINT> exit_statuses;
    };
    const std::vector<failure_case> cases{
        {"anonymous pipe, reader closed", ERROR_NO_DATA, {handle_sink::reader_gone_status}},
        {"broken pipe", ERROR_BROKEN_PIPE, {handle_sink::reader_gone_status}},
        {"pipe not connected", ERROR_PIPE_NOT_CONNECTED, {handle_sink::reader_gone_status}},
        {"disk full", ERROR_DISK_FULL, {}},
        {"no standard output", ERROR_INVALID_HANDLE, {}},
    };
    const std::string text = expected_stream(3000);
    for (const auto& c : cases) {
        sink_stream stream{{takes(600), fails(c.error)}};
        stream.out << text;
        EXPECT_EQ(stream.handle.exit_statuses, c.exit_statuses) << c.name;
        EXPECT_TRUE(stream.out.bad()) << c.name;
        EXPECT_EQ(stream.handle.writes.size(), 2u) << c.name << ": nothing written after the failure";
        EXPECT_EQ(stream.handle.received, with_crlf(text.substr(0, 512))) << c.name;
    }
}

}  // namespace
}  // namespace martingale
