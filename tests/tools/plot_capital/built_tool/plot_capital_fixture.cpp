#include "tests/tools/plot_capital/built_tool/plot_capital_fixture.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace plot_capital {

std::string grouped_amount(const std::string& plain) {
    const bool negative = plain.starts_with('-');
    const std::string digits = plain.substr(negative ? 1 : 0);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            text += ',';
        }
        text += digits[i];
    }
    return (negative ? "-" : "") + text;
}

namespace fs = std::filesystem;

std::string contents_of(const fs::path& path) {
    std::ifstream file{path, std::ios::binary};
    return {std::istreambuf_iterator<char>(file), {}};
}

fs::path fixture_path() { return fs::path(PLOT_CAPITAL_FIXTURES) / "progress_lines.txt"; }

std::string fixture() { return contents_of(fixture_path()); }

std::pair<unsigned, unsigned> png_size(const fs::path& path) {
    std::ifstream file{path, std::ios::binary};
    unsigned char header[24] = {};
    file.read(reinterpret_cast<char*>(header), sizeof header);
    if (std::string(reinterpret_cast<char*>(header), 8) != "\x89PNG\r\n\x1a\n") {
        return {0, 0};
    }
    const auto big_endian = [&](int at) {
        return unsigned{header[at]} << 24 | unsigned{header[at + 1]} << 16 | unsigned{header[at + 2]} << 8 |
               unsigned{header[at + 3]};
    };
    return {big_endian(16), big_endian(20)};
}

bool is_whole_png(const std::string& bytes) {
    const std::string end{"\0\0\0\0IEND\xae\x42\x60\x82", 12};
    return bytes.starts_with("\x89PNG\r\n\x1a\n") && bytes.ends_with(end);
}

std::vector<std::string> files_in(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void write_input(int fd, const std::string& text) {
    ASSERT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
}

std::string fake_gnuplot(const fs::path& directory, const std::string& script, bool answers) {
    fs::create_directories(directory);
    const fs::path fake = directory / "gnuplot";
    std::ofstream{fake} << "#!/bin/sh\n" << (answers ? answer_at_start : "") << script << "\n";
    fs::permissions(fake, fs::perms::owner_all);
    return "PATH=" + directory.string() + ":/usr/bin:/bin";
}

std::vector<std::string> with_faults(const std::string& faults) {
    return {"PATH=/usr/bin:/bin", std::string("LD_PRELOAD=") + FAULT_INJECTION_SHIM, "PLOT_CAPITAL_FAULTS=" + faults,
            // The sanitizers' runtime would refuse to start after another preloaded library.
            "ASAN_OPTIONS=verify_asan_link_order=0"};
}

bool private_mounts_allowed() {
    static const bool allowed = fs::exists(unshare_program) && in_private_mounts("exit 0", {"sh"}).exit_code == 0;
    return allowed;
}

std::vector<std::string> private_mounts_arguments(const std::string& script,
                                                  const std::vector<std::string>& arguments) {
    std::vector<std::string> all{"-m", "--propagation", "private", "/bin/sh", "-c", script};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return all;
}

tool_result in_private_mounts(const std::string& script, const std::vector<std::string>& arguments,
                              const std::vector<std::string>& environment, const std::string& input) {
    return run_tool(unshare_program, private_mounts_arguments(script, arguments), environment, input);
}

namespace {

template <typename Condition>
bool within(std::chrono::milliseconds limit, Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace

bool drained(int fd, std::chrono::milliseconds limit) {
    return within(limit, [fd] {
        int unread = -1;
        return ioctl(fd, FIONREAD, &unread) == 0 && unread == 0;
    });
}

bool appears(const fs::path& path, std::chrono::milliseconds limit) {
    return within(limit, [&] { return fs::exists(path); });
}

void PlotCapital::SetUp() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = (fs::path(tmp != nullptr ? tmp : "/tmp") / "plot-capital-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory = pattern;
    chart = directory / "chart.png";
}

void PlotCapital::TearDown() { fs::remove_all(directory); }

tool_result PlotCapital::run(const std::string& input, std::vector<std::string> arguments,
                             const std::vector<std::string>& environment) {
    const bool output_named = std::any_of(arguments.begin(), arguments.end(), [](const std::string& argument) {
        return argument.starts_with("-o") || argument.starts_with("--output");
    });
    if (!output_named) {
        arguments.insert(arguments.begin(), {"-o", chart.string()});
    }
    return run_tool(tool, arguments, environment, input);
}

}  // namespace plot_capital
