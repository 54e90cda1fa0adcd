#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "plot_capital/vocabulary/chart_format.h"
#include "plot_capital/vocabulary/gnuplot_script.h"

namespace martingale::odds {

// The most data a chart's script holds, reserved for gnuplot at its start: a sweep's 10,000
// points of two figures each (at most 36 bytes a line), or one rule set's 300 exact points and
// 200 players' points of five numbers (at most 92 bytes a line), well within it.
inline constexpr std::size_t largest_chart_data = std::size_t{1} << 20;

// The chart's file and the gnuplot that draws it, as the chart tool makes them: the target
// checked and gnuplot started at once, before any answer is worked out; the chart drawn and
// checked whole; its name given only once the answers are written. Every failure throws
// plot_capital::chart_error, and a chart not committed leaves nothing behind.
class chart_drawing {
public:
    chart_drawing(const std::string& file, plot_capital::chart_format format);
    ~chart_drawing();
    chart_drawing(const chart_drawing&) = delete;
    chart_drawing& operator=(const chart_drawing&) = delete;

    // Has gnuplot draw `script` and gives the file `title`; checks the chart whole.
    void draw(const plot_capital::gnuplot_script& script, std::string_view title);
    // Gives the finished chart its name.
    void commit();

private:
    struct parts;
    std::unique_ptr<parts> parts_;
};

}  // namespace martingale::odds
