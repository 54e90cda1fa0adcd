#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace plot_capital {

// A file for a child's standard output or error, read back afterwards (or for its input,
// written first). Throws std::runtime_error when no file can be made.
class captured {
public:
    captured();
    int fd() const;
    std::FILE* stream() const { return file_.get(); }
    // All that was written to it.
    std::string text() const;

private:
    std::unique_ptr<std::FILE, decltype(&std::fclose)> file_;
};

struct tool_result {
    int exit_code = -1;  // -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Runs `program` with `arguments` and exactly `environment`, its standard input read from
// `input_fd`, and returns its exit code and what it wrote.
tool_result run_tool(const std::string& program, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment, int input_fd);

// The same with standard output on `output_fd` (or closed: child_process::closed); `out` is
// then empty.
tool_result run_tool(const std::string& program, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment, const std::string& input, int output_fd);

// The same with `input` as its standard input, from a file.
tool_result run_tool(const std::string& program, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment, const std::string& input);

}  // namespace plot_capital
