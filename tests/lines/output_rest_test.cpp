// The last partial buffer, written out by a writer that ends by itself.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/fake_output_stream.h"

namespace martingale {
namespace {

TEST(OutputRest, ThePartialBufferGoesOutInOneWriteAfterTheWholeOnes) {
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

TEST(OutputRest, AFailedLastWriteLeavesTheStreamInErrorAndRefusingMore) {
    fake_output_stream stream{{fails(ENOSPC)}};
    stream.out << "abc";
    stream.out.write_out_rest();
    EXPECT_TRUE(stream.out.bad());
    EXPECT_TRUE(stream.out.buffer().failed());
    // Below the stream, the buffer refuses even a character for which it would have room.
    EXPECT_EQ(stream.out.rdbuf()->sputc('d'), std::char_traits<char>::eof());
    stream.out.write_out_rest();
    EXPECT_EQ(stream.fd.writes.size(), 1u);
    EXPECT_EQ(stream.fd.received, "");
}

}  // namespace
}  // namespace martingale
