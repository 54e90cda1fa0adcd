#include "plot_capital/drawing/panel_places.h"

#include "plot_capital/vocabulary/formatted.h"

namespace plot_capital {

std::string panel_place::commands() const {
    return "set origin " + formatted("%g", left) + "," + formatted("%g", bottom) + "\nset size " +
           formatted("%g", width) + "," + formatted("%g", height) + "\n";
}

}  // namespace plot_capital
