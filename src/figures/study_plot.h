#pragma once
// What the figure of a parameter study shows: the products of every point
// against the first swept setting, one curve per value (or combination of
// values) of the other swept settings. Plain data, so that a program without
// the window toolkit can put it together.

#include <string>
#include <vector>

namespace corvane {

struct StudyCurve {
    std::string label;       // the other swept settings' values, "zf = 0.1"; empty with one curve
    std::vector<double> x;   // the first swept setting
    std::vector<double> xD;  // distillate composition
    std::vector<double> xB;  // bottoms composition
    std::vector<double> D;   // distillate flow, mol/s
    std::vector<double> B;   // bottoms flow, mol/s
    // Why the point is marked: its run's stop reason ("reboiler dry", ...),
    // "warned" or "failed"; empty for a run that reached its time unwarned.
    std::vector<std::string> marks;
};

struct StudyPlot {
    std::string x_label;  // the first swept key
    std::string mvc;      // short name of the more volatile component
    std::vector<StudyCurve> curves;
};

}  // namespace corvane
