#pragma once
// The name of a tray point of the McCabe-Thiele diagram, as the figures'
// tooltips show it (the window's and the web page's).

#include <string>

namespace corvane {

// The name of stage `index` (0-based) of a column of `count` stages:
// "Tray 4", the last "Tray 7 (Reboiler)", as the tray table names them.
std::string tray_name(int index, int count);

}  // namespace corvane
