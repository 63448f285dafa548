/*
 * Copies the cells that workbook_block lays out for one run into JavaScript objects, in the order
 * it gives them, and adds the file and sheet names.
 */
#include "workbook_value.h"

#include <string>

#include "results/workbook_block.h"
#include "runs/results_paths.h"

using emscripten::val;

namespace corvane::web {

val workbook_value(const RunReport& report, const std::vector<RunTable>& tables) {
    val cells = val::array();
    for (const Cell& c :
         workbook_block(tables, report.settings.Ns, report.run_number, report.intervention.has_value())) {
        val cell = val::object();
        cell.set("row", c.row);
        cell.set("col", c.col);
        // Numbers stay JavaScript numbers instead of becoming text, so the page can tell the two
        // apart by type.
        if (c.value.is_number())
            cell.set("value", c.value.number());
        else
            cell.set("value", c.value.text());
        cell.set("heading", c.heading);
        cells.call<void>("push", cell);
    }
    val o = val::object();
    o.set("file", workbook_file("", report.settings.Sim_Name));
    o.set("sheet", std::string(kResultSheet));
    o.set("cells", cells);
    return o;
}

}  // namespace corvane::web
