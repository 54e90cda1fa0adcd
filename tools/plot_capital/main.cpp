// plot-capital: draws the capital walk from martingale's progress lines as a chart, with
// the statistics that tell whether the game is fair, and prints a short summary.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "command_line/tool_answers.h"
#include "plot_capital/chart_file/chart_file.h"
#include "plot_capital/chart_file/document_title.h"
#include "plot_capital/command_line.h"
#include "plot_capital/drawing/bankroll_summary.h"
#include "plot_capital/drawing/chart_script.h"
#include "plot_capital/drawing/data_bound.h"
#include "plot_capital/drawing/summary.h"
#include "plot_capital/drawing/summary_extremes.h"
#include "plot_capital/gnuplot/gnuplot_process.h"
#include "plot_capital/model/chart_model.h"
#include "plot_capital/reading/reading_progress.h"
#include "plot_capital/reading/walk_reader.h"
#include "plot_capital/ruin/bankroll_on_the_path.h"
#include "plot_capital/system/ending_signals.h"
#include "plot_capital/system/standard_descriptors.h"
#include "plot_capital/system/write_all.h"
#include "plot_capital/vocabulary/chart_error.h"

namespace plot_capital {
namespace {

std::string description() {
    const std::string extensions = format_names(".", ", ", " or ");
    const std::string names = format_names("", ", ", " or ");
    return "Draws a chart of the capital from martingale's progress lines, read from INPUT or\n"
           "standard input (INPUT absent or -), and prints a summary. Ctrl-C ends the input: the\n"
           "lines read so far are drawn; a second Ctrl-C stops the tool. On a terminal, standard\n"
           "error shows the reading's progress.\n"
           "  -o, --output FILE   the chart to write, a " +
           extensions +
           " file, or - for standard\n"
           "                      output (default: capital." +
           std::string(name_of(default_format)) +
           ", or capital.FORMAT with --format)\n"
           "  --format FORMAT     " +
           names +
           ": the format for standard output and other\n"
           "                      descriptors (default: " +
           std::string(name_of(default_format)) +
           "), or for a FILE named without one\n"
           "  --first-line N      the input begins at line N of the program's output (default: 1)\n"
           "  --every K           the input holds every K-th line of the program's output from\n"
           "                      there, as martingale-lines --every K writes them (default: 1)\n"
           "  --bankroll B        draw the capital -B across the chart and mark where this path's\n"
           "                      capital first reaches it, as martingale-lines --ruin B finds it;\n"
           "                      the summary gives the series and the capital of the ruin, or\n"
           "                      how far above it the lines read stay\n"
           "  --rule RULE         drawdown (default): ruined at a capital of -B or lower; cover:\n"
           "                      a series is begun only while B + capital >= 1023, ruined at\n"
           "                      the first series end where it no longer is\n"
           "  -h, --help          show this help\n"
           "  --version           show the version\n";
}

// The input, named in messages as Unix tools name theirs: the file's name as given, or
// "standard input".
class input_file {
public:
    explicit input_file(const std::optional<std::string>& path) {
        if (!path || *path == "-") {
            return;
        }
        name_ = shown_name(*path);
        fd_ = open(path->c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) {
            throw chart_error(name_ + ": " + std::strerror(errno));
        }
    }
    ~input_file() {
        if (fd_ != STDIN_FILENO) {
            close(fd_);
        }
    }
    input_file(const input_file&) = delete;
    input_file& operator=(const input_file&) = delete;
    int fd() const { return fd_; }
    const std::string& name() const { return name_; }

private:
    std::string name_ = "standard input";
    int fd_ = STDIN_FILENO;
};

// The summary is part of the result: one lost is a failure, and the chart is not kept.
void print_summary(const std::string& text, std::FILE* stream) {
    if (std::fputs(text.c_str(), stream) == EOF || std::fflush(stream) != 0) {
        throw chart_error(std::string("cannot write the summary: ") + std::strerror(errno));
    }
}

// Where standard error is a terminal, the reading's progress is shown there.
void show_progress_on_a_terminal(std::optional<reading_progress>& progress, int input_fd) {
    if (isatty(STDERR_FILENO) == 0) {
        return;
    }
    // The width as it is now: a terminal resized while the input is read (SIGWINCH) gives
    // its new one.
    const auto columns = [] {
        winsize size{};
        return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? std::size_t{size.ws_col}
                                                                               : std::size_t{80};
    };
    // Only a display: a terminal that takes no more of it does not fail the chart.
    progress.emplace([](std::string_view text) { (void)write_all(STDERR_FILENO, text); }, size_left(input_fd), columns);
}

void draw(const options& chosen) {
    input_file input{chosen.input};
    const interrupt_ends_input interrupt{input.fd()};
    chart_file output{chosen.output, chosen.format, input.fd()};
    gnuplot_process gnuplot{output.fd(), max_data_bytes};
    chart_builder builder{chosen.every};
    std::optional<reading_progress> progress;  // erased on every way out, before any message
    show_progress_on_a_terminal(progress, input.fd());
    const std::string unfinished = read_walk(input.fd(), input.name(), {chosen.first_line, chosen.every}, builder,
                                             progress ? &*progress : nullptr);
    progress.reset();
    if (!unfinished.empty()) {
        std::fprintf(stderr, "plot-capital: %s:%llu: ignoring the unfinished last line: %s\n", input.name().c_str(),
                     static_cast<unsigned long long>(builder.lines() + 1), quoted_line(unfinished).c_str());
    }
    if (builder.lines() == 0) {
        throw chart_error(input.name() + ": no progress lines");
    }
    if (builder.lines() < 2) {
        throw chart_error(input.name() + ": only one progress line; a chart needs two or more");
    }
    chart drawn = builder.finish();
    if (chosen.bankroll) {
        drawn.bankroll = bankroll_on_the_path(*chosen.bankroll, chosen.rule, builder.first(), builder.last());
    }
    gnuplot.run(chart_script(drawn, chosen.format));
    give_document_title(output.fd(), chosen.format, title_of(drawn));
    output.finish();
    std::vector<summary_row> rows =
        summary_rows(summarize(builder.lines(), builder.first(), builder.last(), chosen.every));
    const std::vector<summary_row> extremes = extremes_rows(builder.extremes());
    rows.insert(rows.end(), extremes.begin(), extremes.end());
    if (drawn.bankroll) {
        const std::vector<summary_row> bankroll = bankroll_rows(*drawn.bankroll, builder.extremes());
        rows.insert(rows.end(), bankroll.begin(), bankroll.end());
    }
    print_summary(rows_text(rows), output.to_standard_output() ? stderr : stdout);
    output.commit();
}

int run(const std::vector<std::string>& arguments) {
    const std::string usage = usage_line();
    const command_line::tool_identity tool{"plot-capital", usage};
    const parsed_command_line parsed = parse_command_line(arguments);
    if (!parsed.error.empty()) {
        return command_line::refuse(tool, parsed.error);
    }
    // The help and the version are what was asked for: lost, they are a failure.
    if (parsed.chosen.help) {
        return command_line::write_answer(tool, "help", command_line::help_text(tool, description()));
    }
    if (parsed.chosen.version) {
        return command_line::write_answer(tool, "version", command_line::version_text(tool));
    }
    if (!parsed.chosen.input && isatty(STDIN_FILENO)) {
        std::fprintf(stderr, "%s\n%s", usage.c_str(), description().c_str());
        return 2;
    }
    set_signal_actions();
    try {
        hold_closed_standard_descriptors();
        draw(parsed.chosen);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "plot-capital: %s\n", error.what());
        return 1;
    }
    return 0;
}

}  // namespace
}  // namespace plot_capital

int main(int argc, char** argv) { return plot_capital::run({argv + 1, argv + argc}); }
