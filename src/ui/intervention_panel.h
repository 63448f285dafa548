#pragma once
// The intervention panel of the simulation page: the settings an
// intervention run switches to (feed flow, composition and temperature,
// reboiler power, reflux ratio, reboiler efficiency) and the time of the
// switch. Ticking "Intervention Options" builds the panel right of the
// settings block, with a Warning 2 line and an intervention-time line above
// it, and turns the run button into "Run Simulation with Intervention";
// unticking destroys all of it (typed values are lost) and gives the page
// back its plain run.
//
// The panel is the page's InterventionPanelHooks: the page's behaviours
// re-bound it on a change of simulation mode or system and load a picked
// system's defaults into it while it is shown. It reaches the page through
// its PageView, and keeps whether it is shown and the last intervention
// run's time in the page model.

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QString>

#include "ui/display.h"
#include "ui/input_widgets.h"
#include "ui/intervention_panel_hooks.h"
#include "ui/page_inputs.h"
#include "ui/page_model.h"
#include "ui/page_run_driver.h"
#include "ui/page_view.h"

namespace corvane::ui {

class InterventionPanel : public InterventionPanelHooks {
public:
    // Border colours of the panel's outer frame.
    static inline const QString kBorderLabMethanol = QStringLiteral("#CCCCCC");
    static inline const QString kBorderOther = QStringLiteral("#B3B3B3");

    // A panel for `page` whose runs `driver` makes; its entries are as wide
    // as the display scaling's.
    InterventionPanel(PageView& page, PageModel& model, PageRunDriver& driver, const DisplayScaling& scaling);
    ~InterventionPanel() override = default;
    InterventionPanel(const InterventionPanel&) = delete;
    InterventionPanel& operator=(const InterventionPanel&) = delete;

    // ---- hooks called by the page
    void intervene_option(bool ticked) override;
    // Re-bounds the intervention time to 10 .. tt x 60 s and clamps its value
    // into that range, so the run never gets a time beyond its end.
    void simulation_time_changed(double tt) override;
    void apply_bounds(const InputBounds& bounds, const QString& composition_caption) override;
    void apply_system_defaults(const SystemDefaults& defaults) override;
    void set_inputs_enabled(bool enabled) override;
    std::optional<InterventionSettings> shown_settings() override;
    void type_settings(const InterventionSettings& settings) override;

    // The run with an intervention, from the run button while shown.
    void runsim_int();
    // The run's flow: reads the panel when the run starts, writes the
    // Warning 1, Warning 2 and intervention-time lines when it ends.
    PageRunDriver::Flow intervention_flow();

    bool is_shown() const { return !Intervention_Main_Frame_.isNull(); }

    // The panel's widgets; null while the panel is hidden.
    QFrame* Intervention_Main_Frame() const { return Intervention_Main_Frame_; }
    QGroupBox* Feed_Int_Set_Frame() const { return Feed_Int_Set_Frame_; }
    QGroupBox* Col_Int_Set_Frame() const { return Col_Int_Set_Frame_; }
    NumberInput* QF_slide_int() const { return inputs_[PageInput::feed_flow]; }
    NumberInput* FComp_slide_int() const { return inputs_[PageInput::feed_composition]; }
    NumberInput* TF_slide_int() const { return inputs_[PageInput::feed_temperature]; }
    NumberInput* RP_slide_int() const { return inputs_[PageInput::reboiler_power]; }
    NumberInput* R_slide_int() const { return inputs_[PageInput::reflux]; }
    NumberInput* Qreb_eff_slide_int() const { return inputs_[PageInput::reboiler_efficiency]; }
    NumberInput* Int_t_set() const { return Int_t_set_; }
    QLabel* Info_Label_int() const { return Info_Label_int_; }
    QLabel* Warn_Label_2() const { return Warn_Label_2_; }
    QLabel* Note_Label_1() const { return Note_Label_1_; }

private:
    // Builds the panel and its lines, step by step in the order its widgets
    // are created, and switches the run button to the intervention run.
    void show_panel();
    struct Opening;
    Opening opening() const;
    void build_frames(bool lab_methanol);
    void build_inputs(const Opening& o);
    void open_with_system_defaults(const SystemDefaults& defaults);
    void build_lines();
    void hide_panel();

    PageView& page_;
    PageModel& model_;
    PageRunDriver& driver_;
    const int entry_width_;

    // The outer frame sits in a padding box; both go together.
    QPointer<QWidget> frame_box_;
    QPointer<QFrame> Intervention_Main_Frame_;
    QPointer<QGroupBox> Feed_Int_Set_Frame_;
    QPointer<QGroupBox> Col_Int_Set_Frame_;
    // The after-values and the intervention time by input.
    PageInputs inputs_;
    QPointer<NumberInput> Int_t_set_;
    double wanted_t_I_ = 10.0;  // the intervention time the user asked for, s
    double shown_t_I_ = 10.0;   // the time the panel last put into Int_t_set
    bool wanted_is_real_ = false;
    QPointer<QLabel> Info_Label_int_;
    QPointer<QLabel> Warn_Label_2_;
    QPointer<QLabel> Note_Label_1_;
};

}  // namespace corvane::ui
