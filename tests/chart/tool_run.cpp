#include "tests/chart/tool_run.h"

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>

#include "tests/support/child_process.h"

namespace plot_capital {

namespace {

// Long enough for the tool under the sanitizers, short enough that a tool that hangs
// fails its test well before the test's own timeout.
constexpr std::chrono::seconds tool_patience{60};

using file_handle = std::unique_ptr<std::FILE, decltype(&std::fclose)>;

file_handle temporary_file() {
    file_handle file{std::tmpfile(), &std::fclose};
    if (!file) {
        throw std::runtime_error("cannot make a temporary file");
    }
    return file;
}

std::string contents(std::FILE* file) {
    // The child wrote through a duplicate of this descriptor, which shares its file offset, so the
    // offset now stands past the output.
    std::rewind(file);
    std::string text;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
        text.append(chunk, n);
    }
    return text;
}

// Runs the tool with standard output on `output_fd`, or on a file whose contents are returned.
tool_result run(const std::string& program, const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment, int input_fd, std::optional<int> output_fd) {
    const file_handle out = temporary_file();
    const file_handle err = temporary_file();
    // child_process::closed is -1, an ordinary value to the optional, and is passed on as it is.
    // Just an empty optional selects the temporary file, which otherwise stays empty and gives an
    // empty `out`.
    martingale::child_process tool{program,           arguments, environment, output_fd.value_or(fileno(out.get())),
                                   fileno(err.get()), input_fd};
    const std::optional<int> status = tool.wait_for(tool_patience);
    if (!status) {
        // Leaving by this exception destroys `tool`, whose destructor kills the child that is
        // still running.
        throw std::runtime_error(program + " still running after " + std::to_string(tool_patience.count()) + " s");
    }
    return {WIFEXITED(*status) ? WEXITSTATUS(*status) : -1, contents(out.get()), contents(err.get())};
}

file_handle input_file(const std::string& input) {
    file_handle file = temporary_file();
    // The child reads through the descriptor and cannot see bytes left in the stdio buffer, hence
    // the flush before the rewind.
    if (std::fwrite(input.data(), 1, input.size(), file.get()) != input.size() || std::fflush(file.get()) != 0) {
        throw std::runtime_error("cannot write the tool's input");
    }
    std::rewind(file.get());
    return file;
}

}  // namespace

tool_result run_tool(const std::string& program, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment, int input_fd) {
    return run(program, arguments, environment, input_fd, std::nullopt);
}

tool_result run_tool(const std::string& program, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment, const std::string& input) {
    // Held in a variable so that the descriptor is still open when run() starts the child.
    const file_handle file = input_file(input);
    return run(program, arguments, environment, fileno(file.get()), std::nullopt);
}

tool_result run_tool(const std::string& program, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment, const std::string& input, int output_fd) {
    const file_handle file = input_file(input);
    return run(program, arguments, environment, fileno(file.get()), output_fd);
}

}  // namespace plot_capital
