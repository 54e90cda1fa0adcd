// The exact odds: one chance of ruin within a horizon, and whole answers, timed. The answer
// is shown beside the time as a counter.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <variant>

#include "martingale_odds/exact/exact_answer.h"
#include "martingale_odds/exact/ruin_within.h"
#include "martingale_odds/exact/series_odds.h"

namespace {

using namespace martingale::odds;

win_chance chance_numbered(std::int64_t which) {
    switch (which) {
        case 0:
            return fair_chance();
        case 1:
            return single_zero_chance();
        case 3:
            return {499, 1000, "0.499"};
        case 4:
            return {501, 1000, "0.501"};
        case 5:
            return {49, 100, "0.49"};
        case 6:
            return {51, 100, "0.51"};
        default:
            return double_zero_chance();
    }
}

// Arguments: the chance (0 fair, 1 single-zero, 2 double-zero, 3 to 6 near fair: 0.499,
// 0.501, 0.49, 0.51), bets, bankroll, horizon.
void ruin_within_horizon(benchmark::State& state) {
    table_rules rules;
    rules.win = chance_numbered(state.range(0));
    rules.bets = static_cast<unsigned>(state.range(1));
    rules.bankroll = static_cast<std::uint64_t>(state.range(2));
    const auto horizon = static_cast<std::uint64_t>(state.range(3));
    double chance = -1;
    for (auto _ : state) {
        const auto answer = ruin_probability_within(rules, horizon);
        chance = std::holds_alternative<double>(answer) ? std::get<double>(answer) : -1;
        benchmark::DoNotOptimize(chance);
    }
    state.counters["ruin_within"] = chance;  // -1: refused
}
BENCHMARK(ruin_within_horizon)
    ->ArgNames({"chance", "bets", "bankroll", "horizon"})
    ->ArgsProduct({{0, 1}, {1, 6, 10, 20}, {1'000'000'000}, {1'000'000'000}})
    ->ArgsProduct({{0, 1}, {1, 2, 6, 10, 20}, {1'000, 1'000'000}, {1'000'000'000}})
    ->Unit(benchmark::kMillisecond);

// One chance of ruin within a horizon on a given number of threads (0: the processors the
// process may run on). Arguments: the chance, bets, bankroll, horizon, threads.
void ruin_within_on_threads(benchmark::State& state) {
    const series_odds odds = series_odds_of(chance_numbered(state.range(0)), static_cast<unsigned>(state.range(1)));
    const auto bankroll = static_cast<std::uint64_t>(state.range(2));
    const auto horizon = static_cast<std::uint64_t>(state.range(3));
    const auto threads = static_cast<unsigned>(state.range(4));
    double chance = -1;
    for (auto _ : state) {
        chance = drawdown_ruin_within(odds, bankroll, horizon, 2.5e8, threads).value_or(-1);
        benchmark::DoNotOptimize(chance);
    }
    state.counters["ruin_within"] = chance;  // -1: refused
}
BENCHMARK(ruin_within_on_threads)
    ->ArgNames({"chance", "bets", "bankroll", "horizon", "threads"})
    ->ArgsProduct({{0}, {2, 3, 4, 5, 6, 7, 8, 10}, {1'000}, {1'000'000'000}, {1, 0}})
    ->ArgsProduct({{0}, {2, 6}, {1'000'000'000}, {1'000'000'000}, {1, 0}})
    // The longest sums of the whole answers below: fair with 10 bets at 2^35 series (terms
    // afresh, a block at a time), single-zero with 2 bets near its median (the run of terms
    // kept found first), 0.499 with 8 bets at its median (beta's ratios side by side), 0.501
    // with 2 bets (beta at its base: the exits by their ratio).
    ->ArgsProduct({{0}, {10}, {1'000'000}, {34'359'738'368}, {1, 0}})
    ->ArgsProduct({{1}, {2}, {1'000'000'000}, {18'253'332'834}, {1, 0}})
    ->ArgsProduct({{3}, {8}, {1'000'000}, {61'577'280}, {1, 0}})
    ->ArgsProduct({{4}, {2}, {1'000'000}, {1'000'000'000}, {1, 0}})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The whole answer: figures, ruin within the horizon, quantiles and mean.
void whole_answer(benchmark::State& state) {
    table_rules rules;
    rules.win = chance_numbered(state.range(0));
    rules.bets = static_cast<unsigned>(state.range(1));
    rules.bankroll = static_cast<std::uint64_t>(state.range(2));
    if (state.range(3) > 0) rules.series = static_cast<std::uint64_t>(state.range(3));
    exact_answer last;
    bool refused = false;
    for (auto _ : state) {
        auto answer = answer_exactly(rules);
        refused = std::holds_alternative<refusal>(answer);
        if (!refused) last = std::get<exact_answer>(answer);
        benchmark::DoNotOptimize(last);
    }
    state.counters["refused"] = refused;
    if (last.ruin_within) state.counters["ruin_within"] = *last.ruin_within;
    const auto at = [](const std::optional<ruin_quantile>& q) {
        return q && q->what == ruin_quantile::kind::at ? static_cast<double>(q->series) : -1.0;
    };
    state.counters["median"] = at(last.median_series_to_ruin);
    state.counters["q90"] = at(last.quantile_90_series_to_ruin);
    state.counters["q99"] = at(last.quantile_99_series_to_ruin);
    if (last.mean_series_to_ruin && last.mean_series_to_ruin->what == mean_to_ruin::kind::finite)
        state.counters["mean"] = last.mean_series_to_ruin->series;
}
// The program's own game with 1,000 units; single-zero with 1,023 units over 1,000 series.
BENCHMARK(whole_answer)
    ->ArgNames({"chance", "bets", "bankroll", "horizon"})
    ->Args({0, 10, 1'000, 0})
    ->Args({1, 10, 1'023, 1'000})
    ->Args({0, 6, 1'000, 0})
    ->Args({1, 6, 1'000, 0})
    ->Args({0, 20, 1'000'000, 0})
    ->Args({1, 20, 1'000'000'000, 0})
    ->Args({1, 10, 1'000'000'000, 1'000'000'000})
    ->ArgsProduct({{0, 1}, {1, 2, 6, 10, 20}, {1'000, 1'000'000'000}, {1'000'000'000}})
    ->ArgsProduct({{0}, {3, 4, 5}, {1'000}, {1'000'000'000}})
    ->ArgsProduct({{3, 4}, {2}, {1'000}, {1'000'000'000}})
    ->ArgsProduct({{5, 6}, {2, 3}, {1'000'000}, {1'000'000'000}})
    // Where the quantile searches took longest: fair with 10 and 15 bets and a million units,
    // single-zero with 2 bets and a billion, 0.499 with 6 bets and a billion and with 8 bets
    // and a million, 0.501 with 2 bets and a million.
    ->ArgsProduct({{0}, {10, 15}, {1'000'000}, {1'000'000'000}})
    ->Args({1, 2, 1'000'000'000, 1'000'000'000})
    ->Args({3, 6, 1'000'000'000, 1'000'000'000})
    ->Args({3, 8, 1'000'000, 1'000'000'000})
    ->Args({4, 2, 1'000'000, 1'000'000'000})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
