#pragma once
// The fixed geometry of every tray of the laboratory column.

#include <numbers>

namespace corvane {

struct TrayGeometry {
    double Dhole = 3.75;                                              // hydraulic hole diameter, mm
    double Dplate = 147.5;                                            // plate diameter, mm
    double Dweir = 23.1;                                              // diameter of the round weir, mm
    double Dcap = 33.7;                                               // bubble-cap diameter, mm
    double Hweir = 10.0;                                              // weir height, mm
    double Lw = std::numbers::pi * Dweir;                             // weir length (perimeter), mm
    double Plate = std::numbers::pi * (Dplate / 2) * (Dplate / 2);    // mm2
    double Cap = std::numbers::pi * (Dcap / 2) * (Dcap / 2);          // mm2, one cap
    double Downcomer = std::numbers::pi * (Dweir / 2) * (Dweir / 2);  // mm2, one downcomer
    double OA = Plate - 2 * Downcomer - 3 * Cap;  // open area: plate less two downcomers and three caps, mm2
    double Aslot = 0.00117;                       // slot area, m2
    double Aactive = OA / 1'000'000;              // active area, m2
    double FOA = Aslot / Aactive;                 // fractional open area
};

}  // namespace corvane
