// martingale.exe run as a process: what reaches its standard output through a pipe,
// a pipe of messages or a file, what being stopped leaves behind, and what happens
// when output fails or the reader goes. Every wait is bounded by `patience`, so a
// fault fails a test instead of hanging it.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "reporting/output_sink.h"
#include "tests/program/windows/started_program.h"
#include "tests/reporting/windows/crlf_stream.h"
#include "tests/support/expected_stream.h"

namespace martingale {
namespace {

using namespace std::chrono_literals;

const std::string program_path = MARTINGALE_PROGRAM;

// A file name for this test process, removed at the end of the test.
struct temporary_file {
    std::string path;

    explicit temporary_file(const char* name) {
        char directory[MAX_PATH + 1];
        const DWORD length = GetTempPathA(sizeof directory, directory);
        path = std::string(directory, length) + "martingale-" + name + "-" + std::to_string(GetCurrentProcessId());
    }
    ~temporary_file() { DeleteFileA(path.c_str()); }

    HANDLE open(DWORD access, DWORD disposition) const {
        SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inheritable,
                           disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
};

TEST(Program, WritesThePosixStreamInCrLfFormThenEndsWhenTheReaderGoes) {
    anonymous_pipe output;
    started_program program{program_path, "", nullptr, output.write.get(), nullptr};
    output.write.close();
    const std::string first = read_until(output.read.get(), 8192, from_now(patience));
    ASSERT_EQ(first.size(), 8192u) << "bytes within " << patience.count() << " s";
    const std::string first_lines =
        "Serie numero:10000 Vittorie:9989 Sconfitte:12 Capitale=-2287\r\n"
        "Serie numero:20000 Vittorie:19978 Sconfitte:23 Capitale=-3551\r\n"
        "Serie numero:30000 Vittorie:29970 Sconfitte:31 Capitale=-1743\r\n";
    EXPECT_EQ(first.substr(0, first_lines.size()), first_lines);
    EXPECT_TRUE(first == with_crlf(expected_stream(8192)).substr(0, 8192));

    output.read.close();
    const std::optional<DWORD> status = program.wait_for(patience);
    ASSERT_TRUE(status) << "still running " << patience.count() << " s after its reader went";
    EXPECT_EQ(*status, reader_gone_status);
}

// A pipe of messages keeps every WriteFile apart, so each message read is one write of
// the program: a buffer of 512 characters, 512 + (its newlines) bytes.
TEST(Program, EveryWriteIsOneBufferOf512CharactersInCrLfForm) {
    message_pipe output;
    started_program program{program_path, "", nullptr, output.write.get(), nullptr};
    output.write.close();
    const deadline until = from_now(patience);
    std::string written;
    for (int message = 0; message < 40; ++message) {
        const std::optional<std::string> buffer = read_message(output.read.get(), until);
        ASSERT_TRUE(buffer) << "message " << message << " did not come within " << patience.count() << " s";
        const auto newlines = static_cast<std::size_t>(std::count(buffer->begin(), buffer->end(), '\n'));
        ASSERT_EQ(buffer->size(), 512 + newlines) << "message " << message;
        written += *buffer;
    }
    std::size_t buffers = 0;
    EXPECT_TRUE(is_crlf_form_of_stream_buffers(written, buffers));
    EXPECT_EQ(buffers, 40u);
}

TEST(Program, StoppedWhileWritingToAFileLeavesWholeBuffersOfTheStream) {
    const temporary_file file{"stopped"};
    owned_handle output{file.open(GENERIC_WRITE, CREATE_ALWAYS)};
    ASSERT_NE(output.get(), INVALID_HANDLE_VALUE);
    started_program program{program_path, "", nullptr, output.get(), nullptr};
    const deadline until = from_now(patience);
    LARGE_INTEGER size{};
    while (GetFileSizeEx(output.get(), &size) && size.QuadPart < 4096) {
        ASSERT_TRUE(program.running()) << "ended after writing " << size.QuadPart << " bytes";
        ASSERT_LT(std::chrono::steady_clock::now(), until) << size.QuadPart << " bytes in " << patience.count() << " s";
        std::this_thread::sleep_for(1ms);
    }
    program.stop();
    output.close();

    std::ifstream in{file.path, std::ios::binary};
    const std::string written{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GE(written.size(), 4096u);
    std::size_t buffers = 0;
    EXPECT_TRUE(is_crlf_form_of_stream_buffers(written, buffers));
}

TEST(Program, KeepsRunningSilentlyWhenOutputFails) {
    const temporary_file file{"read-only"};
    owned_handle read_only{file.open(GENERIC_READ, CREATE_ALWAYS)};
    ASSERT_NE(read_only.get(), INVALID_HANDLE_VALUE);
    struct output_case {
        const char* name;
        HANDLE output;
    };
    for (const output_case& c : {output_case{"a read-only file", read_only.get()}, output_case{"no handle", nullptr}}) {
        SCOPED_TRACE(std::string("output on ") + c.name);
        anonymous_pipe errors;
        started_program program{program_path, "", nullptr, c.output, errors.write.get()};
        errors.write.close();
        EXPECT_FALSE(program.wait_for(300ms)) << "ended";
        program.stop();
        EXPECT_EQ(read_until(errors.read.get(), 1, from_now(patience)), "");
    }
    LARGE_INTEGER size{};
    ASSERT_TRUE(GetFileSizeEx(read_only.get(), &size));
    EXPECT_EQ(size.QuadPart, 0);
}

TEST(Program, ArgumentsAndEnvironmentChangeNothing) {
    const auto first_bytes = [](const std::string& arguments, const char* environment) {
        anonymous_pipe output;
        started_program program{program_path, arguments, environment, output.write.get(), nullptr};
        output.write.close();
        return read_until(output.read.get(), 8192, from_now(patience));
    };
    const std::string plain = first_bytes("", nullptr);
    ASSERT_EQ(plain.size(), 8192u) << "bytes within " << patience.count() << " s";
    const char environment[] = "LC_ALL=de_DE.UTF-8\0LANG=it_IT.UTF-8\0POSIXLY_CORRECT=1\0";
    EXPECT_EQ(first_bytes("--help -n 5 /?", environment), plain);
}

}  // namespace
}  // namespace martingale
