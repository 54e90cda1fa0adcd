#include "martingale_odds/command_line/command_line.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>

#include "command_line/option_grammar.h"
#include "command_line/shown_argument.h"
#include "martingale_odds/players/players_fault.h"

namespace martingale::odds {
namespace {

std::string shown(std::string_view text) { return command_line::shown_argument(text); }

// `text` as a whole number from 1 to `largest`; else what is wrong with it.
std::optional<std::uint64_t> read_count(std::string_view text, std::uint64_t largest, std::string& error) {
    if (!text.empty() && text.front() == '-' && text.size() > 1 &&
        text.find_first_not_of("0123456789", 1) == std::string_view::npos) {
        error = "is negative: " + shown(text);
        return std::nullopt;
    }
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        error = "is not a whole number: " + shown(text);
        return std::nullopt;
    }
    std::uint64_t value = 0;
    const auto [stop, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure == std::errc::result_out_of_range || value > largest) {
        error = "is too large: " + shown(text) + " (at most " + std::to_string(largest) + ")";
        return std::nullopt;
    }
    if (value == 0) {
        error = "must be at least 1: " + shown(text);
        return std::nullopt;
    }
    return value;
}

// The items of a comma list; an empty item is an error.
std::optional<std::vector<std::string_view>> list_items(std::string_view text, std::string& error) {
    if (text.empty()) {
        error = "is empty";
        return std::nullopt;
    }
    std::vector<std::string_view> items;
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(',', start);
        const std::string_view item = text.substr(start, comma == std::string_view::npos ? comma : comma - start);
        if (item.empty()) {
            error = "has an empty item in its list: " + shown(text);
            return std::nullopt;
        }
        items.push_back(item);
        if (comma == std::string_view::npos) {
            return items;
        }
        start = comma + 1;
    }
}

std::optional<std::vector<std::uint64_t>> read_counts(std::string_view text, std::uint64_t largest,
                                                      std::string& error) {
    const auto items = list_items(text, error);
    if (!items) {
        return std::nullopt;
    }
    std::vector<std::uint64_t> values;
    for (const std::string_view item : *items) {
        const auto value = read_count(item, largest, error);
        if (!value) {
            return std::nullopt;
        }
        values.push_back(*value);
    }
    return values;
}

std::string set_counts(std::vector<std::uint64_t>& into, std::string_view text, std::uint64_t largest) {
    std::string error;
    if (auto values = read_counts(text, largest, error)) {
        into = std::move(*values);
    }
    return error;
}

std::string set_count(std::optional<std::uint64_t>& into, std::string_view text, std::uint64_t largest) {
    std::string error;
    into = read_count(text, largest, error);
    return error;
}

// A seed may be any 64-bit number, 0 too.
std::string set_seed(std::optional<std::uint64_t>& into, std::string_view text) {
    std::uint64_t value = 0;
    const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    const auto [stop, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (!digits) {
        return "is not a whole number: " + shown(text);
    }
    if (failure == std::errc::result_out_of_range) {
        return "is too large: " + shown(text) + " (at most " + std::to_string(UINT64_MAX) + ")";
    }
    into = value;
    return {};
}

// `text` as one of `names`, or what is wrong with it; `what` names the kind in the message.
template <class choice>
std::string set_choice(choice& into, std::string_view text, std::span<const std::pair<std::string_view, choice>> names,
                       std::string_view what) {
    std::string known;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (text == names[i].first) {
            into = names[i].second;
            return {};
        }
        known += i == 0 ? "" : i + 1 == names.size() ? " or " : ", ";
        known += names[i].first;
    }
    return "is not a known " + std::string(what) + ": " + shown(text) + " (" + known + ")";
}

// A decimal's digits as a whole number and its count of digits; none past 18 digits.
std::optional<std::pair<std::uint64_t, unsigned>> digits_value(std::string_view digits) {
    std::uint64_t value = 0;
    if (digits.size() > 18) {
        return std::nullopt;
    }
    for (const char c : digits) {
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return std::pair{value, static_cast<unsigned>(digits.size())};
}

// A chance written as a fraction a/b or a decimal such as 0.486 (486/1000), kept exact as
// written; or what is wrong with it. Both parts of a fraction, and a decimal's digits, are
// at most 18 digits.
// `what` names it in the messages: "chance", "risk".
std::optional<std::pair<std::uint64_t, std::uint64_t>> read_fraction(std::string_view text, std::string_view what,
                                                                     std::string& error) {
    const auto all_digits = [](std::string_view part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    const std::size_t slash = text.find('/');
    const std::size_t point = text.find('.');
    std::optional<std::pair<std::uint64_t, std::uint64_t>> fraction;
    if (slash != std::string_view::npos) {
        const std::string_view top = text.substr(0, slash);
        const std::string_view bottom = text.substr(slash + 1);
        if (!all_digits(top) || !all_digits(bottom)) {
            error = "is not a fraction a/b of whole numbers: " + shown(text);
            return std::nullopt;
        }
        const auto numerator = digits_value(top);
        const auto denominator = digits_value(bottom);
        if (!numerator || !denominator) {
            error = "has more than 18 digits in a part of its fraction: " + shown(text);
            return std::nullopt;
        }
        fraction = {numerator->first, denominator->first};
    } else {
        const std::string_view whole = text.substr(0, point);
        const std::string_view decimals = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
        const bool decimal = (all_digits(whole) || (whole.empty() && point != std::string_view::npos)) &&
                             (point == std::string_view::npos || all_digits(decimals));
        if (!decimal) {
            error = "is not a fraction a/b or a decimal: " + shown(text);
            return std::nullopt;
        }
        const std::string joined = std::string(whole) + std::string(decimals);
        const auto value = digits_value(joined);
        if (!value) {
            error = "has more than 18 digits: " + shown(text);
            return std::nullopt;
        }
        std::uint64_t denominator = 1;
        for (std::size_t i = 0; i < decimals.size(); ++i) {
            denominator *= 10;
        }
        fraction = {value->first, denominator};
    }
    if (fraction->second == 0) {
        error = "has a zero denominator: " + shown(text);
        return std::nullopt;
    }
    if (fraction->first == 0 || fraction->first >= fraction->second) {
        error = "is not a " + std::string(what) + " strictly between 0 and 1: " + shown(text);
        return std::nullopt;
    }
    return fraction;
}

std::optional<win_chance> read_win(std::string_view text, std::string& error) {
    for (const win_chance& named : {fair_chance(), single_zero_chance(), double_zero_chance()}) {
        if (text == named.spelling) {
            return named;
        }
    }
    const auto fraction = read_fraction(text, "chance", error);
    if (!fraction) {
        if (error.starts_with("is not a fraction")) {
            error = "is not a fraction a/b, a decimal or a name (fair, single-zero, double-zero): " + shown(text);
        }
        return std::nullopt;
    }
    return win_chance_from(fraction->first, fraction->second, std::string(text));
}

std::string set_wins(std::vector<win_chance>& into, std::string_view text) {
    std::string error;
    const auto items = list_items(text, error);
    if (!items) {
        return error;
    }
    std::vector<win_chance> wins;
    for (const std::string_view item : *items) {
        const auto win = read_win(item, error);
        if (!win) {
            return error;
        }
        wins.push_back(*win);
    }
    into = std::move(wins);
    return {};
}

std::string set_risk(odds_request& asked, std::string_view text) {
    std::string error;
    const auto fraction = read_fraction(text, "risk", error);
    if (!fraction) {
        return error;
    }
    asked.risk = static_cast<double>(fraction->first) / static_cast<double>(fraction->second);
    asked.risk_spelling = std::string(text);
    return {};
}

std::string set_bets(std::vector<unsigned>& into, std::string_view text) {
    std::vector<std::uint64_t> counts;
    std::string error = set_counts(counts, text, largest_bets);
    into.assign(counts.begin(), counts.end());
    return error;
}

// One option: its name, whether it takes a value, and what its value does to the request
// (returns what is wrong with the value, or nothing).
struct option_row {
    command_line::option option;
    std::string (*apply)(odds_request&, std::string_view);
};

constexpr std::pair<std::string_view, output_form> form_names[] = {
    {"text", output_form::text}, {"csv", output_form::csv}, {"json", output_form::json}};
constexpr std::pair<std::string_view, ruin_rule> rule_names[] = {{"drawdown", ruin_rule::drawdown},
                                                                 {"cover", ruin_rule::cover}};

std::string set_threads(odds_request& asked, std::string_view text) {
    std::optional<std::uint64_t> threads;
    std::string error = set_count(threads, text, most_threads);
    if (threads) {
        asked.threads = static_cast<unsigned>(*threads);
    }
    return error;
}

constexpr option_row option_rows[] = {
    {{"win", true}, [](odds_request& r, std::string_view v) { return set_wins(r.wins, v); }},
    {{"bets", true}, [](odds_request& r, std::string_view v) { return set_bets(r.bets, v); }},
    {{"bankroll", true},
     [](odds_request& r, std::string_view v) { return set_counts(r.bankrolls, v, largest_bankroll); }},
    {{"series", true}, [](odds_request& r, std::string_view v) { return set_counts(r.horizons, v, largest_series); }},
    {{"rule", true},
     [](odds_request& r, std::string_view v) { return set_choice<ruin_rule>(r.rule, v, rule_names, "rule"); }},
    {{"target", true}, [](odds_request& r, std::string_view v) { return set_count(r.target, v, largest_target); }},
    {{"risk", true}, [](odds_request& r, std::string_view v) { return set_risk(r, v); }},
    {{"players", true}, [](odds_request& r, std::string_view v) { return set_count(r.players, v, most_players); }},
    {{"seed", true}, [](odds_request& r, std::string_view v) { return set_seed(r.seed, v); }},
    {{"threads", true}, set_threads},
    {{"format", true},
     [](odds_request& r, std::string_view v) { return set_choice<output_form>(r.form, v, form_names, "format"); }},
    {{"chart", true}, [](odds_request& r, std::string_view v) { return r.chart = std::string(v), std::string{}; }},
};

// What is wrong with the request as a whole, once every option is read.
std::string check_whole(const odds_request& asked, bool charts_drawn) {
    if (asked.risk && asked.horizons.empty()) {
        return "--risk needs --series: the risk is of ruin within that many series";
    }
    if ((asked.seed || asked.threads) && !asked.players) {
        return std::string(asked.seed ? "--seed" : "--threads") + " is for --players";
    }
    if (asked.chart && !charts_drawn) {
        return "--chart is not available on this system: charts are drawn on POSIX systems only";
    }
    std::uint64_t sets = 1;
    for (const std::size_t length :
         {asked.wins.size(), asked.bets.size(), std::max<std::size_t>(1, asked.bankrolls.size()),
          std::max<std::size_t>(1, asked.horizons.size())}) {
        sets *= length;
        if (sets > most_rule_sets) {
            return "the lists make more than " + std::to_string(most_rule_sets) +
                   " rule sets: --win, --bets, --bankroll and --series give one for each combination of their values";
        }
    }
    for (const table_rules& rules : rule_sets(asked)) {
        if (const auto fault = rules_fault(rules)) {
            return *fault;
        }
        if (asked.players) {
            if (const auto fault = players_fault(rules, *asked.players)) {
                return "--players: " + *fault;
            }
        }
    }
    return {};
}

}  // namespace

parsed_command_line parse_command_line(const std::vector<std::string>& arguments, bool charts_drawn) {
    std::vector<command_line::option> options;
    for (const option_row& row : option_rows) {
        options.push_back(row.option);
    }
    const command_line::reading read = command_line::read_arguments(options, arguments);
    parsed_command_line parsed;
    parsed.asked.help = read.what == command_line::asked::help;
    parsed.asked.version = read.what == command_line::asked::version;
    if (read.what != command_line::asked::run) {
        parsed.error = read.refusal;
        return parsed;
    }
    if (!read.operands.empty()) {
        parsed.error = "unexpected argument: " + shown(read.operands.front());
        return parsed;
    }
    // In the order given, so that the first fault named is the first on the line.
    for (const command_line::given_option& given : read.options) {
        const auto row = std::find_if(std::begin(option_rows), std::end(option_rows),
                                      [&](const option_row& r) { return r.option.name == given.name; });
        if (const std::string wrong = row->apply(parsed.asked, given.value); !wrong.empty()) {
            parsed.error = given.spelled + " " + wrong;
            return parsed;
        }
    }
    parsed.error = check_whole(parsed.asked, charts_drawn);
    return parsed;
}

}  // namespace martingale::odds
