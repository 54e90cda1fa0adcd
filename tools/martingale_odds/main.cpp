// martingale-odds: the exact odds of the doubling system at a table, for a player with a
// bankroll, a horizon or a target, beside simulated players and this generator's own path.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "command_line/file_size_limit.h"
#include "command_line/tool_answers.h"
#include "command_line/tool_messages.h"
#include "martingale_odds/answering/answering.h"
#include "martingale_odds/command_line/command_line.h"
#include "martingale_odds/output/table_forms.h"
#include "martingale_odds/output/text_form.h"
#include "reporting/output_sink.h"
#include "reporting/standard_output.h"
#ifndef _WIN32
#include "martingale_odds/chart/chart_drawing.h"
#include "martingale_odds/chart/odds_chart.h"
#include "plot_capital/system/ending_signals.h"
#include "plot_capital/system/standard_descriptors.h"
#endif

namespace martingale::odds {
namespace {

constexpr command_line::tool_identity tool{"martingale-odds", usage_line};

#ifdef _WIN32
constexpr bool charts_drawn = false;
#else
constexpr bool charts_drawn = true;
#endif

constexpr const char* description =
    "The exact odds of the doubling system: each series doubles a stake of 1 after every lost\n"
    "bet, up to N bets, so a won series gains 1 and a lost one costs 2^N - 1 units.\n"
    "  --win P        a bet's chance of winning: a fraction a/b, a decimal (kept exact, 0.486\n"
    "                 is 486/1000), or fair (1/2), single-zero (18/37), double-zero (18/38)\n"
    "  --bets N       bets at most in a series, 1 to 30 (default: 10; 1 is flat betting)\n"
    "  --bankroll B   the player's units, 1 to 10^12\n"
    "  --rule RULE    drawdown (default): ruined once the capital is -B or lower; cover:\n"
    "                 ruined once what is left cannot stake a whole series of 2^N - 1 units\n"
    "  --series H     the horizon, 1 to 10^12 series: the chance of ruin within it\n"
    "  --target T     units won, 1 to 10^9, at which the player stops: reached before ruin?\n"
    "  --risk R       with --series: the smallest bankroll ruined within H with chance R at most\n"
    "  --players K    also simulate K players, each estimate with its 95% interval\n"
    "  --seed S       the players' seed (default: 1)\n"
    "  --threads J    the players' threads (default: as many as the machine runs)\n"
    "  --format F     text (default), csv or json\n"
#ifdef _WIN32
    "  --chart FILE   not on Windows: charts are drawn on POSIX systems only\n"
#else
    "  --chart FILE   draw the chance of still playing after t series, or for a sweep the\n"
    "                 ruin within H against the swept value, as FILE.png, .svg or .pdf\n"
#endif
    "  -h, --help     show this help\n"
    "  --version      show the version\n"
    "--win, --bets, --bankroll and --series take comma lists: one rule set for each\n"
    "combination, at most 10000. For the program's game (--win fair --bets 10) with a\n"
    "bankroll, this generator's own path is placed among all players.\n"
    "Exit status: 0 once answered, 1 when a write or the chart fails, 2 for a bad command\n"
    "line or a question that cannot be answered exactly, 141 when the reader has gone.\n";

int say(const std::string& message, int status) {
    std::fprintf(stderr, "%s: %s\n", tool.name.data(), message.c_str());
    return status;
}

// Writes `text` on standard output as the program writes its stream: a reader that has gone
// ends the process with 141; any other failed write is said.
int write_answers(const std::string& text) {
    command_line::fail_writes_past_the_file_size_limit();
    output_stream& out = standard_output();
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out.bad()) {
        out.write_out_rest();
    }
    return out.bad() ? say("cannot write: " + describe(standard_output_sink().failure()), 1) : 0;
}

std::string answers_text(const answer_rows& answers, output_form form) {
    switch (form) {
        case output_form::csv:
            return csv_form(answers);
        case output_form::json:
            return json_form(answers);
        case output_form::text:
            break;
    }
    return text_form(answers);
}

int run(const std::vector<std::string>& arguments) {
    const parsed_command_line parsed = parse_command_line(arguments, charts_drawn);
    const odds_request& asked = parsed.asked;
    if (asked.help) {
        return command_line::write_answer(tool, "help", command_line::help_text(tool, description));
    }
    if (asked.version) {
        return command_line::write_answer(tool, "version", command_line::version_text(tool));
    }
    if (!parsed.error.empty()) {
        return command_line::refuse(tool, parsed.error);
    }
#ifndef _WIN32
    std::optional<chart_drawing> drawing;
    std::vector<std::uint64_t> chart_series;
    if (asked.chart) {
        if (const std::string fault = chart_fault(asked); !fault.empty()) {
            return command_line::refuse(tool, fault);
        }
        plot_capital::set_signal_actions();
        try {
            plot_capital::hold_closed_standard_descriptors();
            drawing.emplace(*asked.chart, chart_format_of(asked));
        } catch (const std::exception& error) {
            return say(error.what(), 1);
        }
        const std::vector<table_rules> sets = rule_sets(asked);
        if (sets.size() == 1) {
            chart_series = chart_series_up_to(chart_last_series(sets.front()));
        }
    }
#else
    const std::vector<std::uint64_t> chart_series;
#endif
    std::variant<answered, refusal> answer = answer_request(asked, chart_series);
    if (const auto* why = std::get_if<refusal>(&answer)) {
        return say(why->message, 2);
    }
    const answered& found = std::get<answered>(answer);
#ifndef _WIN32
    if (drawing) {
        std::variant<odds_chart, refusal> chart = odds_chart_of(asked, found, chart_series, chart_format_of(asked));
        if (const auto* why = std::get_if<refusal>(&chart)) {
            return say(why->message, 2);
        }
        try {
            drawing->draw(std::get<odds_chart>(chart).script, std::get<odds_chart>(chart).title);
        } catch (const std::exception& error) {
            return say(error.what(), 1);
        }
    }
#endif
    if (const int status = write_answers(answers_text(found.answers, asked.form)); status != 0) {
        return status;
    }
#ifndef _WIN32
    if (drawing) {
        try {
            drawing->commit();
        } catch (const std::exception& error) {
            return say(error.what(), 1);
        }
    }
#endif
    return 0;
}

}  // namespace
}  // namespace martingale::odds

int main(int argc, char** argv) { return martingale::odds::run({argv + 1, argv + argc}); }
