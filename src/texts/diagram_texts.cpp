/*
 * Builds the labels of the column diagram from a run report, for the end of the run or for one
 * output row. Both entry points pick the operating point in force and the product values, then
 * leave the wording and positions to texts_with, so the two views differ only in their numbers.
 */
#include "texts/diagram_texts.h"

#include "runs/result_tables.h"

namespace corvane {

namespace {

// The products as the diagram writes them.
struct Products {
    double xD, D, xB, B;
};

// The settings in force at the end of the run, or at output row `row`: an
// intervention run has its after-intervention values from the intervention on.
OperatingPoint operating_point_at(const RunReport& r, std::size_t row) {
    // The row phase1_last_row itself already counts as after: if it is 100, row 99 shows the run's
    // own settings and row 100 the new ones.
    if (r.intervention && row >= r.intervention->phase1_last_row) return r.intervention->settings.after;
    return r.settings.operating_point();
}

// Tags are not unique: "NS" marks three texts, all derived from Ns. With Ns = 20 the last two read
// "Tray 19" and "20".
std::vector<DiagramText> texts_with(const RunReport& r, const OperatingPoint& op, const Products& p) {
    const RunSettings& s = r.settings;
    const std::string mvc(r.MVC());
    return {
        {"Inp", "Blue: Input", 49, 450, false},
        {"Outp", "Purple: Output", 60, 465, true},
        {"NS", "Number of Stages: " + std::to_string(s.Ns), 275, 170, false},
        {"FT", "Feed Tray: " + std::to_string(s.feed_tray), 275, 186, false},
        {"F", format_line("Feed Flow: %.3f mol/s", r.F), 275, 201, false},
        {"feed", mvc + format_line(" Frac: %.2f", op.zF), 275, 216, false},
        {"dist", mvc + format_line(" Frac: %.3f", p.xD), 325, 65, true},
        {"D", format_line("Dist. Flow: %.3f mol/s", p.D), 325, 77, true},
        {"bot", mvc + format_line(" Frac: %.3f", p.xB), 292, 455, true},
        {"B", format_line("Bot. Flow: %.3f mol/s", p.B), 292, 467, true},
        {"RR", "Reflux Ratio: " + format_real(op.R), 205, 120, false},
        {"RPL", format_line("Reboiler Power: %.1f kW", op.RP), 310, 390, false},
        {"RPEFF", format_line("Reboiler Efficiency: %.0f%%", op.Qreb_eff_set), 310, 405, false},
        {"NS", "Tray " + std::to_string(s.Ns - 1), 27, 330, false},
        {"NS", std::to_string(s.Ns), 190, 358, false},
    };
}

}  // namespace

std::vector<DiagramText> diagram_texts(const RunReport& r) {
    const ResultSeries& series = r.series;
    // Needs at least one output row, as size() - 1 would wrap around on an empty series.
    const std::size_t last = series.size() - 1;
    return texts_with(r, operating_point_at(r, last), {r.mt.xD, series.D_val[last], r.mt.xB, series.B_val[last]});
}

std::vector<DiagramText> diagram_texts_at(const RunReport& r, std::size_t row) {
    const ResultSeries& s = r.series;
    // The last row and any beyond it show the end of the run, with its fractions from r.mt. Adding
    // 1 to `row` avoids subtracting from a size of 0.
    if (row + 1 >= s.size()) return diagram_texts(r);
    return texts_with(r, operating_point_at(r, row),
                      {s.y_val[row].front(), s.D_val[row], s.x_val[row].back(), s.B_val[row]});
}

// Lists each tag of texts_with once, 13 for its 15 texts; a new tag there has to be added here by
// hand.
const std::vector<std::string>& diagram_tags() {
    static const std::vector<std::string> tags{"NS", "FT", "F",   "feed",  "dist", "D",   "bot",
                                               "B",  "RR", "RPL", "RPEFF", "Inp",  "Outp"};
    return tags;
}

}  // namespace corvane
