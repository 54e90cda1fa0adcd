#include "martingale_odds/chart/chart_drawing.h"

#include <unistd.h>

#include "plot_capital/chart_file/chart_file.h"
#include "plot_capital/chart_file/document_title.h"
#include "plot_capital/gnuplot/gnuplot_process.h"

namespace martingale::odds {

struct chart_drawing::parts {
    parts(const std::string& file, plot_capital::chart_format chosen)
        : format{chosen}, output{file, chosen, STDIN_FILENO}, gnuplot{output.fd(), largest_chart_data} {}

    plot_capital::chart_format format;
    plot_capital::chart_file output;
    plot_capital::gnuplot_process gnuplot;
};

chart_drawing::chart_drawing(const std::string& file, plot_capital::chart_format format)
    : parts_{std::make_unique<parts>(file, format)} {}

chart_drawing::~chart_drawing() = default;

void chart_drawing::draw(const plot_capital::gnuplot_script& script, std::string_view title) {
    parts_->gnuplot.run(script);
    plot_capital::give_document_title(parts_->output.fd(), parts_->format, title);
    parts_->output.finish();
}

void chart_drawing::commit() { parts_->output.commit(); }

}  // namespace martingale::odds
