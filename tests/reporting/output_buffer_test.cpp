#include "reporting/output_buffer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ostream>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "reporting/posix/descriptor_sink.h"
#include "tests/support/fake_output_stream.h"
#include "tests/support/pipe_ends.h"
#include "tests/support/read_with_deadline.h"

namespace martingale {
namespace {

std::string sample_text(std::size_t size) {
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        text += static_cast<char>('a' + i % 26);
    }
    return text;
}

TEST(OutputBuffer, NothingReachesTheDescriptorBeforeThe513thCharacter) {
    fake_output_stream stream;
    const std::string text = sample_text(513);
    stream.out << text.substr(0, 512);
    EXPECT_TRUE(stream.fd.writes.empty());
    stream.out << text[512];
    EXPECT_EQ(stream.fd.writes, std::vector<std::size_t>{512});
    EXPECT_EQ(stream.fd.received, text.substr(0, 512));
}

TEST(OutputBuffer, WritesOnlyWholeBuffersAndNeverFlushes) {
    fake_output_stream stream;
    const std::string text = sample_text(5000);
    for (std::size_t i = 0; i < text.size(); i += 37) {
        stream.out << text.substr(i, 37) << std::flush;
        stream.out << 12345;
    }
    ASSERT_FALSE(stream.fd.writes.empty());
    for (const std::size_t size : stream.fd.writes) {
        EXPECT_EQ(size, 512u);
    }
    EXPECT_TRUE(stream.out.good());
}

// overflow(eof) asks a buffer to write out what is pending without adding a character;
// a buffer derived from this one may call it. It adds nothing to the stream and writes
// no buffer early, wherever the buffer stands.
TEST(OutputBuffer, OverflowWithNoCharacterAddsNothing) {
    struct derived_buffer : output_buffer {
        using output_buffer::output_buffer;
        using output_buffer::overflow;
    };
    const std::string text = sample_text(1025);
    for (const std::size_t before : {0u, 100u, 512u}) {
        SCOPED_TRACE(std::to_string(before) + " characters before");
        fake_descriptor fd;
        descriptor_sink sink{1, fake_descriptor::calls};
        derived_buffer buffer{sink};
        std::ostream out{&buffer};
        out << text.substr(0, before);
        EXPECT_FALSE(derived_buffer::traits_type::eq_int_type(buffer.overflow(derived_buffer::traits_type::eof()),
                                                              derived_buffer::traits_type::eof()));
        EXPECT_TRUE(fd.writes.empty());
        out << text.substr(before);
        EXPECT_EQ(fd.received, text.substr(0, 1024));
    }
}

TEST(OutputBuffer, AFailedWriteStopsAllLaterOutput) {
    fake_output_stream stream{{takes(512), fails(EIO)}};
    const std::string text = sample_text(10'000);
    stream.out << text.substr(0, 1100);
    EXPECT_TRUE(stream.out.bad());
    stream.out.clear();  // even a stream that forgets its error never writes again
    stream.out << text;
    stream.out << 42 << std::flush;
    EXPECT_EQ(stream.fd.writes.size(), 2u);
    EXPECT_EQ(stream.fd.received, text.substr(0, 512));
}

// Characters written in place at the buffer's place, and taken in, go out as inserted
// ones do: a buffer only once it is full and a further character has come, the
// characters past its end at the start of the next, and nothing after a failed write.
TEST(OutputBuffer, CharactersWrittenInPlaceGoOutInWholeBuffers) {
    struct in_place_case {
        const char* what;
        std::size_t before;   // characters inserted first
        std::size_t written;  // then written in place
    };
    const std::vector<in_place_case> cases{
        {"inside the buffer", 100, output_buffer_slack},
        {"up to its very end", 500, 12},
        {"one past its end", 500, 13},
        {"past its end", 450, output_buffer_slack},
        {"all past the end of a full buffer", 512, output_buffer_slack},
        {"into a buffer just begun", 513, 40},
    };
    for (const in_place_case& c : cases) {
        SCOPED_TRACE(c.what);
        fake_output_stream stream;
        const std::string text = sample_text(c.before + c.written + 600);
        stream.out << text.substr(0, c.before);
        char* const place = stream.out.place();
        ASSERT_NE(place, nullptr);
        std::memcpy(place, text.data() + c.before, c.written);
        stream.out.take(c.written);
        const std::size_t total = c.before + c.written;
        EXPECT_EQ(stream.fd.received.size(), (total - 1) / 512 * 512);
        stream.out << text.substr(total);
        EXPECT_EQ(stream.fd.received, text.substr(0, (text.size() - 1) / 512 * 512));
        EXPECT_TRUE(stream.out.good());
    }
}

TEST(OutputBuffer, AFailedWriteOfCharactersWrittenInPlaceStopsAllLaterOutput) {
    fake_output_stream stream{{fails(EIO)}};
    const std::string text = sample_text(1100);
    stream.out << text.substr(0, 500);
    std::memcpy(stream.out.place(), text.data() + 500, 20);
    stream.out.take(20);
    EXPECT_TRUE(stream.out.bad());
    EXPECT_EQ(stream.out.place(), nullptr);
    stream.out.clear();  // even a stream that forgets its error never writes again
    std::memcpy(stream.out.place(), text.data() + 520, 20);
    stream.out.take(20);
    EXPECT_TRUE(stream.out.bad());
    stream.out.clear();
    stream.out << text;
    EXPECT_EQ(stream.fd.writes.size(), 1u);
    EXPECT_TRUE(stream.fd.received.empty());
}

// A stream in error offers no place, even while its buffer is good.
TEST(OutputBuffer, AStreamInErrorOffersNoPlace) {
    fake_output_stream stream;
    EXPECT_NE(stream.out.place(), nullptr);
    stream.out.setstate(std::ios::failbit);
    EXPECT_EQ(stream.out.place(), nullptr);
}

// A real pipe, left non-blocking and nearly full: writes would block until the
// reader catches up, and every byte still arrives in order. A writer that waits for
// ever fails the test in seconds: once the reader gives up and goes, the wait ends
// in EPIPE, with SIGPIPE ignored, and the sink's end of the process (here a stand-in
// that returns) comes instead.
TEST(OutputBuffer, NonBlockingPipeLosesNothing) {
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
            const descriptor_calls returning_exit{::write, ::poll, [](int) {}};
            descriptor_sink sink{channel.write, returning_exit};
            output_stream out{sink};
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
    const std::size_t whole_buffers = (text.size() - 1) / 512 * 512;
    ASSERT_EQ(received.size(), whole_buffers) << "bytes read within 10 s";
    EXPECT_TRUE(received == text.substr(0, whole_buffers));
}

// A writer that ends by itself writes out the last partial buffer.
TEST(OutputBuffer, ThePartialBufferGoesOutInOneWriteAfterTheWholeOnes) {
    fake_output_stream stream;
    const std::string text(700, 'x');
    stream.out << text;
    stream.out.write_out_rest();
    EXPECT_TRUE(stream.out.good());
    EXPECT_EQ(stream.fd.writes, (std::vector<std::size_t>{512, 188}));
    EXPECT_EQ(stream.fd.received, text);
    stream.out.write_out_rest();  // nothing left: no write
    EXPECT_EQ(stream.fd.writes.size(), 2u);
}

TEST(OutputBuffer, AFailedLastWriteLeavesTheStreamInErrorAndRefusingMore) {
    fake_output_stream stream{{fails(ENOSPC)}};
    stream.out << "abc";
    stream.out.write_out_rest();
    EXPECT_TRUE(stream.out.bad());
    // Below the stream, the buffer refuses even a character for which it would have room.
    EXPECT_EQ(stream.out.rdbuf()->sputc('d'), std::char_traits<char>::eof());
    stream.out.write_out_rest();
    EXPECT_EQ(stream.fd.writes.size(), 1u);
    EXPECT_EQ(stream.fd.received, "");
}

}  // namespace
}  // namespace martingale
