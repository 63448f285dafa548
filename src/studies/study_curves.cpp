/*
 * Turns a finished study's results into plot data, with the first swept setting on the x axis.
 * `study_plot` starts one curve for each combination of the other swept values, labels it from
 * those values and hands its points to `add_point`, which leaves gaps for points without a result.
 */
#include "studies/study_curves.h"

#include <cstdio>
#include <limits>

#include "studies/study_grid.h"

namespace corvane::studies {

namespace {

// "zf = 0.1, stages = 7": the swept values of a point but the first.
std::string curve_label(const Study& study, std::size_t index) {
    const std::vector<double> values = point_values(study, index);
    std::string label;
    char buf[32];
    for (std::size_t k = 1; k < values.size(); ++k) {
        std::snprintf(buf, sizeof buf, "%g", values[k]);
        label += (k > 1 ? ", " : "") + study.sweep[k].key + " = " + buf;
    }
    return label;
}

void add_point(StudyCurve& curve, double x, const PointResult& r) {
    constexpr double gap = std::numeric_limits<double>::quiet_NaN();
    curve.x.push_back(x);
    curve.xD.push_back(r.computed ? r.xD : gap);
    curve.xB.push_back(r.computed ? r.xB : gap);
    curve.D.push_back(r.computed ? r.D : gap);
    curve.B.push_back(r.computed ? r.B : gap);
    curve.marks.push_back(mark_reason(r));
}

}  // namespace

StudyPlot study_plot(const Study& study, const std::vector<PointResult>& results, const std::string& mvc) {
    StudyPlot plot;
    plot.x_label = study.sweep.front().key;
    plot.mvc = mvc;
    const std::vector<double>& xs = study.sweep.front().values;
    // The first key varies slowest: the points of one curve lie `curves` apart.
    const std::size_t curves = results.size() / xs.size();
    // With 3 values of the first key and 4 combinations of the rest there are 12 results and 4
    // curves; curve 1 takes results 1, 5 and 9. Index `c` is also that curve's first grid point,
    // so its label can be read from there.
    for (std::size_t c = 0; c < curves; ++c) {
        StudyCurve curve;
        curve.label = curve_label(study, c);
        for (std::size_t k = 0; k < xs.size(); ++k) add_point(curve, xs[k], results[c + k * curves]);
        plot.curves.push_back(std::move(curve));
    }
    return plot;
}

}  // namespace corvane::studies
