#include "simulation/series_simulation.h"

// The program takes no input: its arguments and environment are ignored.
int main() { martingale::run_simulation(); }
