#include "tests/tools/plot_capital/built_tool/tool_run.h"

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

// Runs the tool with standard output on `output_fd`, or on a file whose contents are returned.
tool_result run(const std::string& program, const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment, int input_fd, std::optional<int> output_fd) {
    const captured out;
    const captured err;
    martingale::child_process tool{program, arguments, environment, output_fd.value_or(out.fd()), err.fd(), input_fd};
    const std::optional<int> status = tool.wait_for(tool_patience);
    if (!status) {
        throw std::runtime_error(program + " still running after " + std::to_string(tool_patience.count()) + " s");
    }
    return {WIFEXITED(*status) ? WEXITSTATUS(*status) : -1, out.text(), err.text()};
}

// `input` in a file, read from its start.
captured input_file(const std::string& input) {
    captured file;
    if (std::fwrite(input.data(), 1, input.size(), file.stream()) != input.size() || std::fflush(file.stream()) != 0) {
        throw std::runtime_error("cannot write the tool's input");
    }
    std::rewind(file.stream());
    return file;
}

}  // namespace

captured::captured() : file_(std::tmpfile(), &std::fclose) {
    if (!file_) {
        throw std::runtime_error("cannot make a temporary file");
    }
}

int captured::fd() const { return fileno(file_.get()); }

std::string captured::text() const {
    std::rewind(file_.get());
    std::string text;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file_.get())) > 0;) {
        text.append(chunk, n);
    }
    return text;
}

tool_result run_tool(const std::string& program, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment, int input_fd) {
    return run(program, arguments, environment, input_fd, std::nullopt);
}

tool_result run_tool(const std::string& program, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment, const std::string& input) {
    const captured file = input_file(input);
    return run(program, arguments, environment, file.fd(), std::nullopt);
}

tool_result run_tool(const std::string& program, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment, const std::string& input, int output_fd) {
    const captured file = input_file(input);
    return run(program, arguments, environment, file.fd(), output_fd);
}

}  // namespace plot_capital
