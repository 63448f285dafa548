#include "figures/study_figure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvane {
namespace {

// Two curves of three points; the last point of the first curve warned,
// the last of the second ended early with the reboiler boiling dry, the
// middle one of the first could not be made (no values).
StudyPlot two_curves() {
    constexpr double gap = std::numeric_limits<double>::quiet_NaN();
    StudyPlot plot{"reflux", "EtOH", {}};
    plot.curves.push_back({"zf = 0.1",
                           {1, 2, 3},
                           {0.5, gap, 0.6},
                           {0.01, gap, 0.02},
                           {0.1, gap, 0.07},
                           {0.4, gap, 0.5},
                           {"", "failed", "warned"}});
    plot.curves.push_back({"zf = 0.2",
                           {1, 2, 3},
                           {0.6, 0.65, 0.7},
                           {0.05, 0.06, 0.07},
                           {0.12, 0.1, 0.08},
                           {0.3, 0.35, 0.4},
                           {"", "", "reboiler dry"}});
    return plot;
}

// Every panel draws each curve at its points and marks the marked points
// that have values, one open symbol per reason; the legend names the curves
// and each reason once.
TEST(StudyFigure, DrawsEveryCurveInEachPanelAndMarksTheMarkedPointsByReason) {
    const auto figure = build_study_figure(two_curves());
    ASSERT_EQ(figure->axisRectCount(), 4);
    const char* y_labels[] = {"xD (EtOH)", "xB (EtOH)", "D (mol/s)", "B (mol/s)"};
    const double last_of_first[] = {0.6, 0.02, 0.07, 0.5};
    const double last_of_second[] = {0.7, 0.07, 0.08, 0.4};
    int legends = 0;
    for (int p = 0; p < 4; ++p) {
        QCPAxisRect* rect = figure->axisRect(p);
        EXPECT_EQ(rect->axis(QCPAxis::atLeft)->label(), y_labels[p]);
        EXPECT_EQ(rect->axis(QCPAxis::atBottom)->label(), "reflux");
        const QList<QCPGraph*> graphs = rect->graphs();
        ASSERT_EQ(graphs.size(), 4) << p;  // two curves and one mark per reason with values
        EXPECT_EQ(graphs[0]->data()->size(), 3);
        EXPECT_EQ(graphs[0]->pen().color(), graphs[0]->scatterStyle().pen().color());
        EXPECT_NE(graphs[0]->pen().color(), graphs[1]->pen().color());
        const struct {
            QCPGraph* graph;
            double value;
        } marks[] = {{graphs[2], last_of_first[p]}, {graphs[3], last_of_second[p]}};
        for (const auto& m : marks) {
            EXPECT_EQ(m.graph->lineStyle(), QCPGraph::lsNone);
            // The point without values stays a gap in its curve, not a mark.
            ASSERT_EQ(m.graph->data()->size(), 1) << p;
            EXPECT_EQ(m.graph->data()->at(0)->key, 3.0);
            EXPECT_DOUBLE_EQ(m.graph->data()->at(0)->value, m.value);
        }
        EXPECT_NE(graphs[2]->scatterStyle().shape(), graphs[3]->scatterStyle().shape());
        EXPECT_TRUE(std::isnan(graphs[0]->data()->at(1)->value));
        for (QCPLayoutElement* e : rect->insetLayout()->elements(false)) {
            auto* legend = qobject_cast<QCPLegend*>(e);
            if (!legend || !legend->visible()) continue;
            ++legends;
            QStringList names;
            for (int i = 0; i < legend->itemCount(); ++i)
                if (auto* item = qobject_cast<QCPPlottableLegendItem*>(legend->item(i)))
                    names << item->plottable()->name();
            EXPECT_EQ(names, QStringList({"zf = 0.1", "zf = 0.2", "warned", "reboiler dry"}));
        }
    }
    EXPECT_EQ(legends, 1);
}

}  // namespace
}  // namespace corvane
