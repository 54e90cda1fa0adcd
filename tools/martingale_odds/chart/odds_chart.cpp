#include "martingale_odds/chart/odds_chart.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "command_line/shown_argument.h"
#include "martingale_odds/exact/exact_answer.h"

namespace martingale::odds {
namespace {

using plot_capital::chart_format;

std::string figure(double value) {
    char text[64];
    const int length = std::snprintf(text, sizeof text, "%.10g", value);
    return std::string(text, static_cast<std::size_t>(length));
}

// A string for gnuplot's script, in double quotes.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

std::string win_text(const win_chance& win) {
    return std::to_string(win.numerator) + "/" + std::to_string(win.denominator);
}

std::string rules_title(const table_rules& rules) {
    std::string title = "win " + win_text(rules.win) + ", " + std::to_string(rules.bets) + " bets a series";
    if (rules.bankroll) {
        title += ", bankroll " + std::to_string(*rules.bankroll) +
                 (rules.rule == ruin_rule::drawdown ? " (drawdown)" : " (cover)");
    }
    return title;
}

std::string header(chart_format format, const std::string& title) {
    std::string s = "load \"/dev/fd/";
    s += std::to_string(plot_capital::gnuplot_data_fd) + "\"\n";
    s += plot_capital::row_of(format).terminal_command();
    s += "set encoding utf8\nset minussign\n";
    s += "set title " + quoted(title) + "\n";
    s += "set grid lt 0 lc rgb \"#808080\" lw 1\n";
    return s;
}

// A vertical mark at `x` with its label at the top of the plot.
std::string mark(double x, const std::string& label, const char* colour, int tag) {
    const std::string at = figure(x);
    return "set arrow " + std::to_string(tag) + " from " + at + ", graph 0 to " + at +
           ", graph 1 nohead dt 2 lw 2 lc rgb " + colour + "\nset label " + std::to_string(tag) + " " + quoted(label) +
           " at " + at + ", graph " + (tag == 1 ? "0.96" : "0.90") + " offset 1,0 textcolor rgb " + colour + "\n";
}

std::variant<odds_chart, refusal> survival_chart(const answered& answers,
                                                 const std::vector<std::uint64_t>& chart_series, chart_format format) {
    const answer_row& row = answers.answers.rows.front();
    const table_rules& rules = row.rules;
    // The exact curve reaches this generator's ruin too, when that lies past the last series.
    std::uint64_t last = chart_series.empty() ? 1 : chart_series.back();
    // (Placed among the players, it lies where the exact chances reach.)
    const bool path_placed = row.this_path && row.this_path->sooner_than_percent;
    if (path_placed) {
        last = std::max(last, row.this_path->series + row.this_path->series / 5);
    }
    odds_chart chart;
    chart.title = "martingale-odds: still playing after t series, " + rules_title(rules);
    std::string& data = chart.script.data;
    data = "$exact << EOD\n";
    for (const std::uint64_t series : chart_series_up_to(last, 300)) {
        const std::variant<double, refusal> ruined = ruin_probability_within(rules, series);
        if (const auto* why = std::get_if<refusal>(&ruined)) {
            return *why;
        }
        data += std::to_string(series) + " " + figure(1 - std::get<double>(ruined)) + "\n";
    }
    data += "EOD\n";
    const bool players = !answers.players_chart.empty();
    if (players) {
        data += "$players << EOD\n";
        for (const chart_point_estimate& point : answers.players_chart) {
            data += std::to_string(point.series) + " " + figure(point.still_playing_estimate) + " " +
                    figure(point.still_playing_low) + " " + figure(point.still_playing_high) + "\n";
        }
        data += "EOD\n";
    }
    std::string& s = chart.script.commands;
    s = header(format, chart.title);
    s += "set logscale x\nset xrange [1:" + std::to_string(last) + "]\nset yrange [0:1.05]\n";
    s += "set xlabel \"series played, t (logarithmic)\"\nset ylabel \"chance of not yet being ruined\"\n";
    s += "set key bottom left\n";
    if (row.exact.median_series_to_ruin && row.exact.median_series_to_ruin->what == ruin_quantile::kind::at) {
        const std::uint64_t median = row.exact.median_series_to_ruin->series;
        s += mark(static_cast<double>(median), "median " + std::to_string(median), "\"#2f8f2f\"", 1);
    }
    if (path_placed) {
        s += mark(static_cast<double>(row.this_path->series),
                  "this generator: ruined at " + std::to_string(row.this_path->series), "\"#c03020\"", 2);
    }
    s += "plot ";
    if (players) {
        const std::string count = std::to_string(*row.players);
        s += "$players using 1:3:4 with filledcurves lc rgb \"#c8d8f0\" title " + quoted(count + " players: 95% band") +
             ", $players using 1:2 with lines lw 4 lc rgb \"#5f8fdf\" title " + quoted(count + " players") + ", ";
    }
    s += "$exact using 1:2 with lines lw 1.5 lc rgb \"#000000\" title \"exact chance\"\n";
    return chart;
}

// Which list a sweep sweeps, the first of --win, --bets, --bankroll and --series with more
// than one value.
enum class swept { win, bets, bankroll, series };

swept swept_list(const odds_request& asked) {
    if (asked.wins.size() > 1) {
        return swept::win;
    }
    if (asked.bets.size() > 1) {
        return swept::bets;
    }
    return asked.bankrolls.size() > 1 ? swept::bankroll : swept::series;
}

double swept_value(const table_rules& rules, swept list) {
    switch (list) {
        case swept::win:
            return probability_of(rules.win);
        case swept::bets:
            return rules.bets;
        case swept::bankroll:
            return static_cast<double>(*rules.bankroll);
        case swept::series:
            break;
    }
    return static_cast<double>(*rules.series);
}

// The values of the lists not swept, naming a line of the sweep.
std::string line_name(const table_rules& rules, swept list) {
    std::string name;
    const auto add = [&](const std::string& part) { name += (name.empty() ? "" : ", ") + part; };
    if (list != swept::win) {
        add("win " + win_text(rules.win));
    }
    if (list != swept::bets) {
        add(std::to_string(rules.bets) + " bets");
    }
    if (list != swept::bankroll) {
        add("bankroll " + std::to_string(*rules.bankroll));
    }
    if (list != swept::series) {
        add(std::to_string(*rules.series) + " series");
    }
    return name;
}

odds_chart sweep_chart(const odds_request& asked, const answered& answers, chart_format format) {
    const swept list = swept_list(asked);
    static constexpr const char* axis_names[] = {"chance of winning a bet", "bets at most a series", "bankroll (units)",
                                                 "horizon (series)"};
    const char* const axis = axis_names[static_cast<int>(list)];
    std::map<std::string, std::vector<std::pair<double, double>>> lines;
    std::vector<std::string> order;
    double lowest = 1;
    double low_x = 0;
    double high_x = 0;
    for (const answer_row& row : answers.answers.rows) {
        const std::string name = line_name(row.rules, list);
        if (!lines.contains(name)) {
            order.push_back(name);
        }
        const double x = swept_value(row.rules, list);
        const double ruin = *row.exact.ruin_within;
        lines[name].push_back({x, ruin});
        if (ruin > 0) {
            lowest = std::min(lowest, ruin);
        }
        low_x = low_x == 0 ? x : std::min(low_x, x);
        high_x = std::max(high_x, x);
    }
    odds_chart chart;
    chart.title = std::string("martingale-odds: ruin within the horizon against the ") + axis;
    std::string& data = chart.script.data;
    for (std::size_t i = 0; i < order.size(); ++i) {
        auto& points = lines[order[i]];
        std::sort(points.begin(), points.end());
        data += "$line" + std::to_string(i) + " << EOD\n";
        for (const auto& [x, ruin] : points) {
            if (ruin > 0 || lowest >= 1e-3) {
                data += figure(x) + " " + figure(ruin) + "\n";
            }
        }
        data += "EOD\n";
    }
    std::string& s = chart.script.commands;
    s = header(format, chart.title);
    s += "set xlabel " +
         quoted(std::string(axis) + (list >= swept::bankroll && high_x >= 100 * low_x ? " (logarithmic)" : "")) +
         "\nset ylabel \"chance of ruin within the horizon\"\nset key top left\n";
    if (list >= swept::bankroll && high_x >= 100 * low_x) {
        s += "set logscale x\n";
    }
    s += lowest < 1e-3 ? "set logscale y\n" : "set yrange [0:1.05]\n";
    s += "plot ";
    for (std::size_t i = 0; i < order.size(); ++i) {
        s += (i == 0 ? "" : ", ") + std::string("$line") + std::to_string(i) +
             " using 1:2 with linespoints lw 2 pt 7 title " + quoted(order[i]);
    }
    s += "\n";
    return chart;
}

}  // namespace

std::string chart_fault(const odds_request& asked) {
    if (!asked.chart) {
        return {};
    }
    const auto format = plot_capital::format_of_file_name(*asked.chart);
    if (!format) {
        return "--chart " + command_line::shown_argument(*asked.chart) + ": the name must end in " +
               plot_capital::format_names(".", ", ", " or ") + ", which says the chart's format";
    }
    const bool sweep = rule_sets(asked).size() > 1;
    if (asked.bankrolls.empty()) {
        return sweep ? "--chart of a sweep needs --bankroll and --series: it draws the ruin within the horizon"
                     : "--chart needs --bankroll: it draws the chance of not yet being ruined";
    }
    if (sweep && asked.horizons.empty()) {
        return "--chart of a sweep needs --series: it draws the ruin within the horizon";
    }
    if (!sweep && asked.target) {
        return "--chart draws the chance of not yet being ruined, which a target changes: leave out --target";
    }
    return {};
}

plot_capital::chart_format chart_format_of(const odds_request& asked) {
    return *plot_capital::format_of_file_name(*asked.chart);
}

std::uint64_t chart_last_series(const table_rules& rules) {
    if (rules.series) {
        return *rules.series;
    }
    const std::variant<exact_answer, refusal> exact = answer_exactly(rules);
    if (const auto* answer = std::get_if<exact_answer>(&exact)) {
        if (answer->quantile_99_series_to_ruin && answer->quantile_99_series_to_ruin->what == ruin_quantile::kind::at) {
            return std::max<std::uint64_t>(100, answer->quantile_99_series_to_ruin->series);
        }
    }
    return 1'000'000;
}

std::variant<odds_chart, refusal> odds_chart_of(const odds_request& asked, const answered& answers,
                                                const std::vector<std::uint64_t>& chart_series, chart_format format) {
    if (answers.answers.rows.size() == 1) {
        return survival_chart(answers, chart_series, format);
    }
    return sweep_chart(asked, answers, format);
}

}  // namespace martingale::odds
