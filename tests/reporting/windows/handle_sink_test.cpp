#include "reporting/windows/handle_sink.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "reporting/output_stream.h"
#include "tests/reporting/windows/crlf_stream.h"
#include "tests/reporting/windows/fake_handle.h"
#include "tests/support/expected_stream.h"

namespace martingale {
namespace {

// Text written to the output stream over a handle_sink, whose handle behaves as
// `replies` say.
struct sink_stream {
    fake_handle handle;
    handle_sink sink{nullptr, fake_handle::calls};
    output_stream out{sink};

    explicit sink_stream(std::vector<file_write_reply> replies = {}) : handle(std::move(replies)) {}
};

// Each buffer of 512 characters goes out in one write, as 512 + (its newlines) bytes.
TEST(HandleSink, WritesEachBufferWholeInCrLfForm) {
    struct text_case {
        const char* name;
        std::string text;
    };
    std::string line_at_the_edges(1537, 'x');
    line_at_the_edges[0] = line_at_the_edges[511] = line_at_the_edges[512] = line_at_the_edges[1023] = '\n';
    const std::vector<text_case> cases{
        {"the program's stream", expected_stream(5000)},
        {"newlines at a buffer's first and last character", line_at_the_edges},
        {"nothing but newlines", std::string(1025, '\n')},
        {"no newline", std::string(1025, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sink_stream stream;
        stream.out << c.text;
        const std::size_t buffers = (c.text.size() - 1) / 512;
        ASSERT_EQ(stream.handle.writes.size(), buffers);
        for (std::size_t buffer = 0; buffer < buffers; ++buffer) {
            const auto newlines = std::count(c.text.begin() + static_cast<std::ptrdiff_t>(buffer * 512),
                                             c.text.begin() + static_cast<std::ptrdiff_t>(buffer * 512 + 512), '\n');
            EXPECT_EQ(stream.handle.writes[buffer], 512 + static_cast<std::size_t>(newlines)) << "buffer " << buffer;
        }
        EXPECT_EQ(stream.handle.received, with_crlf(c.text.substr(0, buffers * 512)));
        EXPECT_TRUE(stream.out.good());
    }
}

TEST(HandleSink, AShortWriteGoesOnWhereItStopped) {
    sink_stream stream{std::vector<file_write_reply>(7, takes(100))};
    const std::string text = expected_stream(1100);
    stream.out << text;
    EXPECT_EQ(stream.handle.received, with_crlf(text.substr(0, 1024)));
    EXPECT_TRUE(stream.out.good());
}

// A gone reader ends the process; any other failure makes the stream go silent. Either
// way the sink keeps the failure with the system's code for it.
TEST(HandleSink, AFailedWriteEndsTheProcessOnlyWhenTheReaderHasGone) {
    struct failure_case {
        const char* name;
        DWORD error;
        std::vector<unsigned> exit_statuses;
    };
    const std::vector<failure_case> cases{
        {"anonymous pipe, reader closed", ERROR_NO_DATA, {reader_gone_status}},
        {"broken pipe", ERROR_BROKEN_PIPE, {reader_gone_status}},
        {"pipe not connected", ERROR_PIPE_NOT_CONNECTED, {reader_gone_status}},
        {"disk full", ERROR_DISK_FULL, {}},
        {"no standard output", ERROR_INVALID_HANDLE, {}},
    };
    const std::string text = expected_stream(3000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sink_stream stream{{takes(600), fails(c.error)}};
        stream.out << text;
        EXPECT_EQ(stream.handle.exit_statuses, c.exit_statuses);
        EXPECT_TRUE(stream.out.bad());
        EXPECT_EQ(stream.handle.writes.size(), 2u) << "nothing written after the failure";
        EXPECT_EQ(stream.handle.received, with_crlf(text.substr(0, 512)));
        EXPECT_EQ(stream.sink.failure().error, c.error) << "the system's code kept";
    }
}

}  // namespace
}  // namespace martingale
