#include "reporting/block_output_buffer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/fake_descriptor.h"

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
    block_output_buffer buffer{1, fake_descriptor::calls};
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
    block_output_buffer buffer{1, fake_descriptor::calls};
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
        derived_buffer buffer{1, fake_descriptor::calls};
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
    block_output_buffer buffer{1, fake_descriptor::calls};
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
// reader catches up, and every byte still arrives in order.
TEST(BlockOutputBuffer, NonBlockingPipeLosesNothing) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    fcntl(ends[1], F_SETPIPE_SZ, 4096);
    ASSERT_EQ(fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK), 0);

    const std::string text = sample_text(200'000);
    std::string received;
    std::thread reader{[&] {
        char chunk[700];
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (ssize_t n; (n = read(ends[0], chunk, sizeof chunk)) > 0;) {
            received.append(chunk, static_cast<std::size_t>(n));
        }
    }};
    {
        block_output_buffer buffer{ends[1]};
        std::ostream out{&buffer};
        out << text;
        EXPECT_TRUE(out.good());
    }
    close(ends[1]);
    reader.join();
    close(ends[0]);
    const std::size_t whole_blocks = (text.size() - 1) / 512 * 512;
    EXPECT_EQ(received, text.substr(0, whole_blocks));
}

}  // namespace
}  // namespace martingale
