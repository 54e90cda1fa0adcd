// Lines per second that plot-capital reads from a file: the line reader, parser and checks
// alone, and with every line added to the chart (the tool's whole reading path).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "plot_capital/model/chart_model.h"
#include "plot_capital/reading/line_reader.h"
#include "plot_capital/reading/progress_line_parser.h"
#include "plot_capital/reading/reading_progress.h"
#include "plot_capital/reading/walk_reader.h"
#include "plot_capital/reading/walk_validator.h"
#include "reporting/vocabulary/progress_line.h"
#include "tests/tools/plot_capital/walk_lines.h"

namespace plot_capital {
namespace {

// A file of `lines` progress lines of the shape the program prints, about 9.8 lost series
// in each 10,000, read once so that it is in the page cache.
class line_file {
public:
    explicit line_file(std::int64_t lines) : file_(std::tmpfile()) {
        std::ostringstream block;
        std::int64_t losses = 0;
        for (std::int64_t k = 1; k <= lines; ++k) {
            losses += 5 + (k * 7919) % 10;
            const progress_line line = printed_at(k, losses);
            martingale::insert_progress_line(block, line);
            if (block.tellp() > (1 << 20) || k == lines) {
                const std::string text = block.str();
                std::fwrite(text.data(), 1, text.size(), file_);
                block.str({});
            }
        }
        std::fflush(file_);
    }
    ~line_file() { std::fclose(file_); }
    line_file(const line_file&) = delete;
    line_file& operator=(const line_file&) = delete;

    int rewound_fd() const {
        lseek(fileno(file_), 0, SEEK_SET);
        return fileno(file_);
    }

private:
    std::FILE* file_;
};

void read_and_check(benchmark::State& state) {
    const line_file file{state.range(0)};
    for (auto _ : state) {
        line_reader lines{file.rewound_fd()};
        walk_validator validator;
        walk_point last{};
        while (const auto text = lines.next()) {
            last = validator.accept(*parse_progress_line(*text), *text, lines.line_number());
        }
        benchmark::DoNotOptimize(last);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void read_into_chart(benchmark::State& state) {
    const line_file file{state.range(0)};
    for (auto _ : state) {
        chart_builder chart;
        benchmark::DoNotOptimize(read_walk(file.rewound_fd(), "lines", {}, chart));
        benchmark::DoNotOptimize(chart.last());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same with the terminal's progress line told of every 4096th line, drawn nowhere.
void read_into_chart_with_progress(benchmark::State& state) {
    const line_file file{state.range(0)};
    for (auto _ : state) {
        chart_builder chart;
        reading_progress progress{[](std::string_view text) { benchmark::DoNotOptimize(text.data()); },
                                  size_left(file.rewound_fd()), [] { return std::size_t{80}; }};
        benchmark::DoNotOptimize(read_walk(file.rewound_fd(), "lines", {}, chart, &progress));
        benchmark::DoNotOptimize(chart.last());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(read_and_check)->Arg(1000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(read_into_chart)->Arg(1000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(read_into_chart_with_progress)->Arg(1000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plot_capital

BENCHMARK_MAIN();
