// Series per second of the simulated players: the bet-by-bet player against the skipping
// simulator on one core, and the skipping simulator's players on many threads against one.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "martingale_odds/players/bet_by_bet_player.h"
#include "martingale_odds/players/many_players.h"
#include "martingale_odds/players/player_draws.h"
#include "martingale_odds/players/skipping_player.h"
#include "martingale_odds/rules/table_rules.h"

namespace {

using namespace martingale::odds;

// Ten bets; the bankroll (range(0), 0 for none) and a horizon of range(1) series.
table_rules benchmark_rules(const benchmark::State& state, const win_chance& win) {
    table_rules rules;
    rules.win = win;
    if (state.range(0) > 0) {
        rules.bankroll = static_cast<std::uint64_t>(state.range(0));
    }
    rules.series = static_cast<std::uint64_t>(state.range(1));
    return rules;
}

// One player a pass, each with its own draws; what is counted per second is the series played.
template <typename play>
void run_players(benchmark::State& state, play&& one_player) {
    std::uint64_t player = 0;
    std::uint64_t series = 0;
    for (auto _ : state) {
        player_draws draws(1, player++);
        const player_outcome outcome = one_player(draws);
        benchmark::DoNotOptimize(outcome);
        series += outcome.series;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(series));
}

void bet_by_bet(benchmark::State& state) {
    const table_rules rules = benchmark_rules(state, fair_chance());
    run_players(state, [&](player_draws& draws) { return play_bet_by_bet(rules, draws); });
}

void skipping(benchmark::State& state) {
    const skipping_player player(benchmark_rules(state, fair_chance()));
    run_players(state, [&](player_draws& draws) { return player.play(draws); });
}

void bet_by_bet_single_zero(benchmark::State& state) {
    const table_rules rules = benchmark_rules(state, single_zero_chance());
    run_players(state, [&](player_draws& draws) { return play_bet_by_bet(rules, draws); });
}

void skipping_single_zero(benchmark::State& state) {
    const skipping_player player(benchmark_rules(state, single_zero_chance()));
    run_players(state, [&](player_draws& draws) { return player.play(draws); });
}

// range(2) players of the skipping simulator on range(3) threads, fair.
void skipping_on_threads(benchmark::State& state) {
    const table_rules rules = benchmark_rules(state, fair_chance());
    players_request request;
    request.players = static_cast<std::uint64_t>(state.range(2));
    request.threads = static_cast<unsigned>(state.range(3));
    std::uint64_t series = 0;
    for (auto _ : state) {
        const players_result result = play_players(rules, request);
        benchmark::DoNotOptimize(result.counts.ruined);
        series += static_cast<std::uint64_t>(result.counts.end_series_sum.to_double());
        ++request.seed;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(series));
}

}  // namespace

// No bankroll: every player plays the whole horizon. A bankroll of 1000 ends some runs early.
// On threads: few long runs, and many short ones.
BENCHMARK(bet_by_bet)->Args({0, 100'000})->Args({1000, 100'000})->Args({0, 100});
BENCHMARK(skipping)->Args({0, 100'000})->Args({1000, 100'000})->Args({0, 100});
BENCHMARK(bet_by_bet_single_zero)->Args({1000, 100'000})->Args({0, 100});
BENCHMARK(skipping_single_zero)->Args({1000, 100'000})->Args({0, 100});
BENCHMARK(skipping_on_threads)
    ->Args({0, 10'000'000, 20'000, 1})
    ->Args({0, 10'000'000, 20'000, 15})
    ->Args({1000, 1000, 10'000'000, 1})
    ->Args({1000, 1000, 10'000'000, 15})
    ->Args({0, 100, 1000, 2})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
