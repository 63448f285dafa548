/*
 * Reads, writes, bounds and defaults a run's numeric inputs, each picked by its PageInput. The
 * operating values go through the member pointer in kInputDefinitions, so one default branch
 * serves them, while the counts and the two times have cases of their own. The table is indexed by
 * the enum's value, which the compile-time check keeps valid.
 */
#include "runs/run_inputs.h"

#include <cmath>
#include <iterator>

namespace corvane {

namespace {

// input_definition indexes the table by the input.
constexpr bool in_page_order() {
    for (std::size_t i = 0; i < std::size(kInputDefinitions); ++i)
        if (static_cast<std::size_t>(kInputDefinitions[i].id) != i) return false;
    // The loop checks only the entries present, so a table missing its last one would pass it;
    // intervention_time is 9, so the size must be 10.
    return std::size(kInputDefinitions) == static_cast<std::size_t>(PageInput::intervention_time) + 1;
}
static_assert(in_page_order(), "kInputDefinitions lists every input once, in the order of PageInput");

}  // namespace

const InputDefinition& input_definition(PageInput id) { return kInputDefinitions[static_cast<std::size_t>(id)]; }

double setting_value(const RunSettings& s, PageInput id) {
    switch (id) {
        case PageInput::feed_tray: return s.feed_tray;
        case PageInput::stages: return s.Ns;
        case PageInput::simulation_time: return s.tt;
        case PageInput::intervention_time: break;
        // The member pointer is null for inputs that are not operating values, so a new one of
        // those needs its own case before this branch.
        default: return s.*input_definition(id).operating;
    }
    return 0.0;
}

void set_setting_value(RunSettings& s, PageInput id, double value) {
    switch (id) {
        // Truncation goes towards zero: 3.9 becomes tray 3.
        case PageInput::feed_tray: s.feed_tray = static_cast<int>(std::trunc(value)); return;
        case PageInput::stages: s.Ns = static_cast<int>(std::trunc(value)); return;
        case PageInput::simulation_time: s.tt = value; return;
        case PageInput::intervention_time: return;
        default: s.*input_definition(id).operating = value; return;
    }
}

Range input_range(PageInput id, const InputBounds& b, int Ns, double tt) {
    switch (id) {
        case PageInput::feed_flow: return b.F_Lh;
        case PageInput::feed_composition: return b.zF;
        case PageInput::feed_temperature: return b.TF;
        case PageInput::feed_tray: return InputBounds::feed_tray(Ns);
        case PageInput::reboiler_power: return b.RP;
        case PageInput::reflux: return b.R;
        case PageInput::reboiler_efficiency: return b.Qreb_eff_set;
        case PageInput::stages: return b.Ns;
        case PageInput::simulation_time: return b.tt;
        case PageInput::intervention_time: return InputBounds::intervention_time(tt);
    }
    // The switch names every enumerator, so only a value outside the enum gets here.
    return b.tt;
}

double input_default(PageInput id, const SystemDefaults& d) {
    switch (id) {
        case PageInput::feed_tray: return d.feed_tray;
        case PageInput::stages: return d.Ns;
        case PageInput::simulation_time: return RunSettings{}.tt;
        case PageInput::intervention_time: return InputBounds::kEarliestInterventionTime;
        default: return d.*input_definition(id).operating;
    }
}

}  // namespace corvane
