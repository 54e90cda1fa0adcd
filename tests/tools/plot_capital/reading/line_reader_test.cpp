#include "plot_capital/reading/line_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "plot_capital/vocabulary/chart_error.h"

namespace plot_capital {
namespace {

// A pipe holding `text` and then its end.
struct filled_pipe {
    int read_end = -1;

    explicit filled_pipe(const std::string& text) {
        int ends[2];
        EXPECT_EQ(pipe(ends), 0);
        EXPECT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
        close(ends[1]);
        read_end = ends[0];
    }
    ~filled_pipe() { close(read_end); }
};

struct read_result {
    std::vector<std::string> lines;
    std::vector<std::uint64_t> bytes_given;  // after each line
    std::string unfinished;
};

read_result read_all(const std::string& text, std::size_t chunk_size) {
    filled_pipe input{text};
    line_reader reader{input.read_end, chunk_size};
    read_result result;
    while (const auto line = reader.next()) {
        EXPECT_EQ(reader.line_number(), result.lines.size() + 1);
        result.lines.emplace_back(*line);
        result.bytes_given.push_back(reader.bytes_given());
    }
    result.unfinished = reader.unfinished_line();
    return result;
}

TEST(LineReader, GivesEachLineWhereverTheChunksEnd) {
    const std::string text = "first line\nsecond\r\n\nfourth, the last one\n";
    for (const std::size_t chunk_size : {1u, 2u, 3u, 7u, 11u, 64u, 4096u}) {
        const read_result result = read_all(text, chunk_size);
        EXPECT_EQ(result.lines, (std::vector<std::string>{"first line", "second\r", "", "fourth, the last one"}))
            << "chunk size " << chunk_size;
        // The bytes the lines take, counted over every read: what the share read is made of.
        EXPECT_EQ(result.bytes_given, (std::vector<std::uint64_t>{11, 19, 20, 41})) << "chunk size " << chunk_size;
        EXPECT_EQ(result.unfinished, "");
    }
}

TEST(LineReader, KeepsAnUnfinishedLastLineApart) {
    for (const std::size_t chunk_size : {1u, 5u, 4096u}) {
        const read_result result = read_all("one\ntwo\nSerie numero:100", chunk_size);
        EXPECT_EQ(result.lines, (std::vector<std::string>{"one", "two"}));
        EXPECT_EQ(result.unfinished, "Serie numero:100");
    }
    EXPECT_EQ(read_all("", 16).lines.size(), 0u);
}

TEST(LineReader, RefusesALineLongerThanAnyProgressLineNamingIt) {
    const std::string long_line(line_reader::max_line_length + 1, 'x');
    for (const std::string& text : {"a\nb\n" + long_line + "\n", "a\nb\n" + long_line + long_line}) {
        filled_pipe input{text};
        line_reader reader{input.read_end, 8};
        EXPECT_TRUE(reader.next());
        EXPECT_TRUE(reader.next());
        try {
            reader.next();
            ADD_FAILURE() << "a line too long was read";
        } catch (const chart_error& error) {
            const std::string expected = "line 3: not a progress line: \"xxx";
            EXPECT_EQ(std::string(error.what()).substr(0, expected.size()), expected);
        }
    }
}

// A non-blocking input (as whoever started the tool may leave it) whose writer pauses has
// nothing to give for a while: that is a wait, not a read error.
TEST(LineReader, WaitsOnANonBlockingInputWhoseWriterPauses) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
    std::thread writer{[write_end = ends[1]] {
        for (const std::string part : {"one\ntw", "o\n", "three\n"}) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_EQ(write(write_end, part.data(), part.size()), static_cast<ssize_t>(part.size()));
        }
        close(write_end);
    }};
    std::vector<std::string> lines;
    line_reader reader{ends[0], 4};
    try {
        while (const auto line = reader.next()) {
            lines.emplace_back(*line);
        }
    } catch (const chart_error& error) {
        ADD_FAILURE() << error.what();
    }
    writer.join();
    close(ends[0]);
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
}

}  // namespace
}  // namespace plot_capital
