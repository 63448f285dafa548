#pragma once
// The study's figure data from its points' results: the products against the
// first swept setting, one curve per combination of the other swept values.

#include <string>
#include <vector>

#include "figures/study_plot.h"
#include "studies/study_file.h"
#include "studies/study_runner.h"

namespace corvane::studies {

// `results` holds every point of the grid in grid order. A point that could
// not be made has no values (a gap in its curve); one that ended early or
// warned is marked. `mvc` names the more volatile component.
StudyPlot study_plot(const Study& study, const std::vector<PointResult>& results, const std::string& mvc);

}  // namespace corvane::studies
