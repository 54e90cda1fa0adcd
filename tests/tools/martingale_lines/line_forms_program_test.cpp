// martingale-lines --format csv and json run as a process: for every form of request, the
// same lines as the text it writes by default, their numbers the printed ones unwrapped.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/pipe_ends.h"
#include "tests/support/read_with_deadline.h"

namespace martingale {
namespace {

constexpr auto patience = std::chrono::seconds{120};  // for the sanitized build on a busy machine

struct finished_run {
    std::string output;
    std::string errors;
    int exit_code = -1;
};

finished_run run_lines(const std::vector<std::string>& arguments) {
    pipe_ends output;
    pipe_ends errors;
    child_process command{MARTINGALE_LINES, arguments, {"PATH=/usr/bin:/bin"}, output.write, errors.write};
    output.close_write();
    errors.close_write();
    finished_run run;
    run.output = read_until(output.read, std::numeric_limits<std::size_t>::max(), from_now(patience));
    run.errors = read_until(errors.read, std::numeric_limits<std::size_t>::max(), from_now(patience));
    const std::optional<int> status = command.wait_for(patience);
    EXPECT_TRUE(status) << "still running";
    run.exit_code = status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
    return run;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in{text};
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The numbers of a line of the given form, in the order line, series number, wins, losses,
// capital (the text form has no line number: 0 stands for it), as text.
std::vector<std::string> fields(const std::string& line, const std::string& form) {
    std::vector<std::string> found;
    if (form == "text") {
        found.push_back("0");
    }
    std::string number;
    const auto end_number = [&] {
        if (!number.empty()) {
            found.push_back(number);
            number.clear();
        }
    };
    for (const char c : line) {
        if ((c >= '0' && c <= '9') || (c == '-' && number.empty())) {
            number += c;
        } else {
            end_number();
        }
    }
    end_number();
    return found;
}

// The low 32 bits of a decimal number of any width, as the program's signed counters show them.
std::int32_t low_32_bits(const std::string& decimal) {
    std::uint32_t low = 0;
    for (const char c : decimal.substr(decimal[0] == '-' ? 1 : 0)) {
        low = low * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return static_cast<std::int32_t>(decimal[0] == '-' ? 0u - low : low);
}

// Each request in each form: the same lines, numbered as asked, with the printed numbers
// the true ones modulo 2^32; the CSV under its header, the JSON objects with the five keys.
TEST(MartingaleLinesForms, CsvAndJsonAreTheTextsLinesUnwrapped) {
    const struct {
        std::vector<std::string> request;
        std::uint64_t first;
        std::uint64_t every;
    } cases[] = {
        {{"1", "5"}, 1, 1},
        {{"214747", "4"}, 214'747, 1},  // across the series number's wrap
        {{"--every", "1000000", "1", "50"}, 1, 1'000'000},
        {{"--every=1074791487", "1074791488", "3"}, 1'074'791'488, 1'074'791'487},
        {{"18446744073709551613", "3"}, 18'446'744'073'709'551'613u, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request.back());
        const finished_run text = run_lines(c.request);
        ASSERT_EQ(text.exit_code, 0) << text.errors;
        const std::vector<std::string> printed = lines_of(text.output);
        for (const std::string form : {"csv", "json"}) {
            SCOPED_TRACE(form);
            std::vector<std::string> request{"--format", form};
            request.insert(request.end(), c.request.begin(), c.request.end());
            const finished_run run = run_lines(request);
            ASSERT_EQ(run.exit_code, 0) << run.errors;
            EXPECT_EQ(run.errors, "");
            std::vector<std::string> rows = lines_of(run.output);
            if (form == std::string("csv")) {
                ASSERT_FALSE(rows.empty());
                EXPECT_EQ(rows.front(), "line,series_number,wins,losses,capital");
                rows.erase(rows.begin());
            }
            ASSERT_EQ(rows.size(), printed.size());
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const std::vector<std::string> wide = fields(rows[i], form);
                const std::vector<std::string> narrow = fields(printed[i], "text");
                ASSERT_EQ(wide.size(), 5u) << rows[i];
                ASSERT_EQ(narrow.size(), 5u) << printed[i];
                EXPECT_EQ(wide[0], std::to_string(c.first + i * c.every)) << rows[i];
                for (std::size_t field = 1; field < 5; ++field) {
                    EXPECT_EQ(low_32_bits(wide[field]), std::stoi(narrow[field])) << rows[i] << " / " << printed[i];
                }
                if (form == std::string("json")) {
                    EXPECT_EQ(rows[i].find("{\"line\":"), 0u) << rows[i];
                    for (const char* key : {"\"series_number\":", "\"wins\":", "\"losses\":", "\"capital\":"}) {
                        EXPECT_NE(rows[i].find(key), std::string::npos) << rows[i];
                    }
                    EXPECT_TRUE(rows[i].ends_with("}")) << rows[i];
                }
            }
        }
    }
}

// Without COUNT the forms go on to the last line as the text does, and say so; a form of no
// known name, or one given beside --ruin, is refused before anything is written.
TEST(MartingaleLinesForms, EndAndRefuseAsTheTextDoes) {
    const finished_run last = run_lines({"--format", "csv", "18446744073709551614"});
    EXPECT_EQ(last.exit_code, 0);
    EXPECT_EQ(lines_of(last.output).size(), 3u) << last.output;
    EXPECT_EQ(last.errors, "martingale-lines: stopped after line 18446744073709551615, the last line it numbers\n");
    for (const std::vector<std::string>& refused :
         std::vector<std::vector<std::string>>{{"--format", "xml", "1"}, {"--format", "csv", "--ruin", "1000"}}) {
        const finished_run run = run_lines(refused);
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_EQ(run.output, "");
        EXPECT_NE(run.errors.find("usage: martingale-lines"), std::string::npos) << run.errors;
    }
}

}  // namespace
}  // namespace martingale
