#pragma once
// The run's inputs (blue) and outputs (purple) written onto the column
// picture after each run, at fixed positions of the 370 x 460 picture.

#include <string>
#include <vector>

#include "runs/run_report.h"

namespace corvane {

struct DiagramText {
    std::string tag;  // the next run removes its texts by these tags
    std::string text;
    int x, y;     // centre of the text, picture pixels before scaling
    bool output;  // purple italic (output) or blue (input)
};

// The fifteen texts in drawing order. An intervention run shows its
// after-intervention feed, reflux and reboiler values.
std::vector<DiagramText> diagram_texts(const RunReport& report);

// The same texts with the products at output row `row` of the run's series:
// the distillate (y of stage 1) and bottoms (x of the reboiler) compositions
// and flows of that second; before an intervention, the feed, reflux and
// reboiler values the run started with. At the last row, exactly the run's
// texts.
std::vector<DiagramText> diagram_texts_at(const RunReport& report, std::size_t row);

// Every tag a run's texts carry.
const std::vector<std::string>& diagram_tags();

}  // namespace corvane
