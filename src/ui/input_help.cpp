/*
 * Connects the core's help texts to the input widgets, as a function for number inputs and as
 * fixed lists for selectors.
 */
#include "ui/input_help.h"

#include <utility>

#include "texts/help_texts.h"
#include "ui/input_widgets.h"
#include "ui/page_choices.h"
#include "ui/qt_text.h"

namespace corvane::ui {

void add_input_help(NumberInput* input, PageInput which, std::function<QString()> system) {
    // set_help builds the tooltip at once, so `system` must already be callable here. It is asked
    // again only when the input rebuilds its caption, for example after new bounds.
    input->set_help([which, system = std::move(system)](const QString& min_text, const QString& max_text) {
        return QString::fromStdString(
            input_help(which, system_named(system()), min_text.toStdString(), max_text.toStdString()));
    });
}

void add_simulation_mode_help(Dropdown* sim_mode_select) {
    // Texts are matched to the entries by position, so their order must be that of the selector's
    // choices.
    sim_mode_select->set_choice_help(
        {qstr(simulation_mode_help(SimulationMode::Lab)), qstr(simulation_mode_help(SimulationMode::Design))});
}

void add_operation_mode_help(Dropdown* mode_sel) {
    mode_sel->set_choice_help({qstr(operation_mode_help(OperationMode::Startup)),
                               qstr(operation_mode_help(OperationMode::Transient)),
                               qstr(operation_mode_help(OperationMode::TransientFromDefault))});
}

}  // namespace corvane::ui
