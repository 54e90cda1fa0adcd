#pragma once

#include <cstddef>
#include <vector>

namespace plot_capital {

struct chart_point {
    double x;
    double y;

    friend bool operator==(const chart_point&, const chart_point&) = default;
};

// Reduces a line chart's points, arriving in increasing x, to what a chart of every point
// shows: for each column of the x axis, its first, last, lowest and highest point, each at its
// real x (the M4 aggregation of Jugel et al., PVLDB 7(10), 2014). The polyline through the
// kept points enters and leaves each column at the true first and last point and spans
// exactly its lowest and highest value inside it, so each column is drawn as every point
// would draw it.
//
// The input's length is not known in advance, so there is a fixed number of columns of equal
// width along `position` (x itself for a linear axis, log x for a logarithmic one); when a
// point falls beyond the last, neighbouring columns merge in pairs and the width doubles.
// At the end between half and all of the columns hold the input, so with several columns per
// pixel of the plot area (4096 columns for about 1100 pixels gives at least 1.8 per pixel) a
// pixel column is the union of whole columns except where a column straddles its edge; there
// the picture can differ only within that column, less than 0.6 pixel wide.
class m4_columns {
public:
    // `column_count` must be even; `first_width` is the width of a column before any merge.
    m4_columns(std::size_t column_count, double first_width);

    void add(double position, chart_point point);

    // The kept points in increasing x, none twice.
    std::vector<chart_point> points() const;

    double column_width() const { return width_; }
    std::size_t columns_used() const { return used_; }

private:
    struct column {
        chart_point first, last, lowest, highest;
    };

    static column merged(const column& left, const column& right);
    void merge_pairs();

    std::vector<column> columns_;
    std::vector<bool> filled_;
    double width_;
    double origin_ = 0;
    std::size_t used_ = 0;  // columns from the first to the last one filled
};

}  // namespace plot_capital
