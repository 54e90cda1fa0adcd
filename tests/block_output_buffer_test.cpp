#include "reporting/block_output_buffer.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "reporting/posix/descriptor_sink.h"
#include "tests/fake_descriptor.h"
#include "tests/pipe_ends.h"
#include "tests/read_with_deadline.h"

namespace martingale {
namespace {

std::string sample_text(std::size_t size) {
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        text += static_cast<char>('a' + i % 26);
    }
    return text;
}

TEST(BlockOutputBuffer, NothingReachesTheDescriptorBeforeThe513thCharacter) {
    fake_descriptor fd;
    descriptor_sink sink{1, fake_descriptor::calls};
    block_output_buffer buffer{sink};
    std::ostream out{&buffer};
    const std::string text = sample_text(513);
    out << text.substr(0, 512);
    EXPECT_TRUE(fd.writes.empty());
    out << text[512];
    EXPECT_EQ(fd.writes, std::vector<std::size_t>{512});
    EXPECT_EQ(fd.received, text.substr(0, 512));
}

TEST(BlockOutputBuffer, WritesOnlyWholeBlocksAndNeverFlushes) {
    fake_descriptor fd;
    descriptor_sink sink{1, fake_descriptor::calls};
    block_output_buffer buffer{sink};
    std::ostream out{&buffer};
    const std::string text = sample_text(5000);
    for (std::size_t i = 0; i < text.size(); i += 37) {
        out << text.substr(i, 37) << std::flush;
        out << 12345;
    }
    ASSERT_FALSE(fd.writes.empty());
    for (const std::size_t size : fd.writes) {
        EXPECT_EQ(size, 512u);
    }
    EXPECT_TRUE(out.good());
}

// overflow(eof) asks a buffer to write out what is pending without adding a character;
// a buffer derived from this one may call it. It adds nothing to the stream and writes
// no block early, wherever the block stands.
TEST(BlockOutputBuffer, OverflowWithNoCharacterAddsNothing) {
    struct derived_buffer : block_output_buffer {
        using block_output_buffer::block_output_buffer;
        using block_output_buffer::overflow;
    };
    const std::string text = sample_text(1025);
    for (const std::size_t before : {0u, 100u, 512u}) {
        fake_descriptor fd;
        descriptor_sink sink{1, fake_descriptor::calls};
        derived_buffer buffer{sink};
        std::ostream out{&buffer};
        out << text.substr(0, before);
        EXPECT_FALSE(derived_buffer::traits_type::eq_int_type(buffer.overflow(derived_buffer::traits_type::eof()),
                                                              derived_buffer::traits_type::eof()))
            << before << " characters before";
        EXPECT_TRUE(fd.writes.empty()) << before << " characters before";
        out << text.substr(before);
        EXPECT_EQ(fd.received, text.substr(0, 1024)) << before << " characters before";
    }
}

TEST(BlockOutputBuffer, AFailedWriteStopsAllLaterOutput) {
    fake_descriptor fd{{takes(512), fails(EIO)}};
    descriptor_sink sink{1, fake_descriptor::calls};
    block_output_buffer buffer{sink};
    std::ostream out{&buffer};
    const std::string text = sample_text(10'000);
    out << text.substr(0, 1100);
    EXPECT_TRUE(out.bad());
    EXPECT_TRUE(buffer.failed());
    out.clear();  // even a stream that forgets its error never writes again
    out << text;
    out << 42 << std::flush;
    EXPECT_EQ(fd.writes.size(), 2u);
    EXPECT_EQ(fd.received, text.substr(0, 512));
}

// A real pipe, left non-blocking and nearly full: writes would block until the
// reader catches up, and every byte still arrives in order. A writer that waits for
// ever fails the test in seconds: once the reader gives up and goes, the wait ends
// in EPIPE, with SIGPIPE ignored.
TEST(BlockOutputBuffer, NonBlockingPipeLosesNothing) {
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGPIPE, &ignore, &previous), 0);
    pipe_ends channel;
    fcntl(channel.write, F_SETPIPE_SZ, 4096);
    ASSERT_EQ(fcntl(channel.write, F_SETFL, fcntl(channel.write, F_GETFL) | O_NONBLOCK), 0);

    const std::string text = sample_text(200'000);
    bool written = false;
    std::thread writer{[&] {
        {
            descriptor_sink sink{channel.write};
            block_output_buffer buffer{sink};
            std::ostream out{&buffer};
            out << text;
            written = out.good();
        }
        channel.close_write();
    }};
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string received = read_until(channel.read, text.size(), from_now(std::chrono::seconds(10)));
    channel.close_read();
    writer.join();
    sigaction(SIGPIPE, &previous, nullptr);

    EXPECT_TRUE(written);
    const std::size_t whole_blocks = (text.size() - 1) / 512 * 512;
    ASSERT_EQ(received.size(), whole_blocks) << "bytes read within 10 s";
    EXPECT_TRUE(received == text.substr(0, whole_blocks));
}

}  // namespace
}  // namespace martingale
