// martingale-lines: any line of the program's endless stream, any window or stride of it,
// and where a bankroll runs out, worked out from the generator's period rather than
// played up to.
#include <array>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "command_line/file_size_limit.h"
#include "command_line/tool_answers.h"
#include "reporting/output_sink.h"
#include "reporting/standard_output.h"
#include "simulation/kernels/block_kernel_choice.h"
#include "simulation/period/period_engine.h"
#include "simulation/period/period_loss_index.h"
#include "tools/martingale_lines/command_line.h"
#include "tools/martingale_lines/requested_lines.h"
#include "tools/martingale_lines/ruin_answer.h"

namespace {

constexpr command_line::tool_identity tool{"martingale-lines", martingale_lines::usage_line};

constexpr const char* description =
    "Writes lines FIRST to FIRST+COUNT-1 of martingale's output, numbered from 1 as\n"
    "tail -n +FIRST numbers them, byte for byte as martingale | tail -n +FIRST | head -n COUNT\n"
    "writes them; without COUNT it goes on from FIRST without end, up to line\n"
    "18446744073709551615. Any line comes within a fraction of a second.\n"
    "  --every K   every K-th line from FIRST: FIRST, FIRST+K, FIRST+2K, ...\n"
    "  --format F  text (the default): the lines as martingale writes them; csv: a header\n"
    "              line,series_number,wins,losses,capital and for each line asked its\n"
    "              number and its true tallies, never wrapped at 32 bits; json: one object\n"
    "              a line with the same keys\n"
    "  --ruin B    when a bankroll of B units (1 to 10^18) runs out: the first series,\n"
    "              numbered from 0, after which the capital is -B or lower, that capital,\n"
    "              and the first line of the output after it. The series are those of\n"
    "              martingale's one path; the stake of the series in progress is not\n"
    "              counted against the bankroll\n"
    "  -h, --help  show this help\n"
    "  --version   show the version\n"
    "Exit status: 0 once done, 1 when a write fails, 2 for a bad command line, 141 when the\n"
    "reader has gone.\n";

// Says `message` on standard error, as the command, and gives the exit status.
int say(const std::string& message, int status) {
    std::cerr << "martingale-lines: " << message << '\n';
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace martingale;
    using namespace martingale_lines;
    // Past a file size limit a write fails and is reported, as on a full disk.
    command_line::fail_writes_past_the_file_size_limit();
    const parsed_command_line parsed = parse_command_line({argv + 1, argv + argc});
    if (!parsed.error.empty()) {
        return command_line::refuse(tool, parsed.error);
    }
    const request& asked = parsed.asked;
    if (asked.help) {
        return command_line::write_answer(tool, "help", command_line::help_text(tool, description));
    }
    if (asked.version) {
        return command_line::write_answer(tool, "version", command_line::version_text(tool));
    }

    // The period's table, in static storage as in the program: zeroed pages that are only
    // touched as it fills.
    static std::array<std::uint16_t, period_loss_capacity> lost_series_positions;
    period_engine engine{lost_series_positions, fastest_block_kernel().book_blocks};
    if (!engine.play_first_period()) {
        return say("cannot reach lines beyond the first period: the generator's period did not check out", 1);
    }
    const period_loss_index index{engine.table()};

    output_stream& out = standard_output();
    lines_end end = lines_end::all_written;
    if (asked.bankroll) {
        if (!write_ruin_answer(engine, index, *asked.bankroll, out)) {
            return say("the capital never falls to -" + std::to_string(*asked.bankroll), 1);
        }
    } else {
        end = write_requested_lines(engine, index, asked, out);
    }
    if (!out.bad()) {
        out.write_out_rest();
    }
    if (out.bad()) {
        return say("cannot write: " + describe(standard_output_sink().failure()), 1);
    }
    if (end == lines_end::last_line_written) {
        // A stride's last line may fall short of last_line: say the one written.
        const std::uint64_t last_written = asked.first + (last_line - asked.first) / asked.every * asked.every;
        const std::string short_of_last =
            last_written == last_line ? "" : ": the next of the stride would pass line " + std::to_string(last_line);
        return say("stopped after line " + std::to_string(last_written) + short_of_last + ", the last line it numbers",
                   0);
    }
    return 0;
}
