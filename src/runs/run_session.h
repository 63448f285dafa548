#pragma once
// What lives from one run to the next while the program runs: the run
// counter and warnings, the stored steady profile, the last run's settings
// and the solver memory. Runs made through one session behave like runs
// made one after the other on the simulation page.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/console.h"
#include "model/integrator.h"
#include "model/intervention_window.h"
#include "model/solver_memory.h"
#include "model/steady_profile.h"
#include "runs/run_report.h"
#include "runs/run_settings.h"

namespace corvane {

struct BinarySystem;
struct ColumnParameters;
struct InitialState;
struct PhaseOutput;

struct AppState {
    int runcounter = 0;    // completed runs
    RunWarnings warnings;  // of the last computed run, until the next one
};

// The rule a run's settings break, so that a caller can name the setting
// to change in its own terms.
enum class RunSettingsFault {
    unknown_system,
    too_few_stages,
    feed_tray_outside_column,
    no_simulated_time,
    transient_without_profile,    // Transient after a run, but no stored profile
    transient_stage_count,        // Transient after a run with another stage count
    builtin_profile_stage_count,  // a start from a built-in profile needs its BuiltinProfile::Ns stages
    intervention_time_outside_run,
    closed_loop_settings,      // a loop's or the drum's and sump's settings (closed_loop_fault)
    closed_loop_intervention,  // the column with drum and sump takes no intervention
};

// Settings a run cannot be made with (bad system name, a feed tray outside
// the column, an intervention time outside 10 s .. end of the run, a
// Transient continuation with another stage count). Thrown before anything runs.
class RunSettingsError : public std::invalid_argument {
public:
    RunSettingsError(RunSettingsFault fault, const std::string& what) : std::invalid_argument(what), fault_(fault) {}
    RunSettingsFault fault() const { return fault_; }

private:
    RunSettingsFault fault_;
};

// A run that has nothing to show: the column could not be solved at the
// start of the run (or of its first phase) into finite flows and profiles.
// Thrown after the integration; the stored steady profile, the run counter
// and the last run's settings stay as they were.
class RunFailedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RunHooks {
    ConsoleSink console = stdout_console();
    OdeProgress progress;  // simulated time reached; false stops the integration
};

class RunSession {
public:
    AppState app;
    std::optional<SteadyProfile> steady_profile;
    std::optional<RunSettings> last_run;  // the settings of the last completed run
    SolverMemory memory;
    // The state the last run ended in when it was a run of the column with
    // drum, sump and controllers (DrumSumpState with its loops' states),
    // with its pressures and the loops' outputs there.
    std::optional<ClosedLoopReport> last_closed_loop;
    std::vector<double> last_closed_loop_pressures;

    // The computation of a plain run: settings to result series, products,
    // McCabe-Thiele quantities and runtime. Sets the warnings. Throws
    // RunFailedError when not even the start of the run has finite profiles.
    RunReport compute_run(const RunSettings& settings, const RunHooks& hooks = {});

    // The same for a run with an intervention: both phases, the carry-over
    // and the join. Sets both warnings.
    // Throws RunFailedError when the first phase keeps no output time.
    RunReport compute_intervention_run(const RunSettings& settings, const InterventionSettings& after,
                                       const RunHooks& hooks = {});

    // Bookkeeping at the end of every completed run: the stored steady
    // profile of the last kept time, the last run's settings and the counter.
    void complete_run(const RunReport& report);

    // Checks a run can be made with these settings; throws RunSettingsError.
    void check_settings(const RunSettings& settings) const;

    // Checks an intervention can be made in a run with these settings (the
    // column's model takes one, its time falls within the run); throws
    // RunSettingsError.
    void check_intervention(const RunSettings& settings, const InterventionSettings& intervention) const;

private:
    // compute_run of the column with drum, sump and controllers.
    RunReport compute_closed_loop_run(const RunSettings& settings, const RunHooks& hooks);

    // Throws RunFailedError for a run with no finite row, saying what a
    // following Transient run starts from.
    [[noreturn]] void fail_without_result() const;

    // The phases of an intervention run and what is carried from one to the next.
    PhaseOutput run_before_intervention(const RunSettings& s, const ColumnParameters& params, const InitialState& init,
                                        double t_I, const RunHooks& hooks);
    std::vector<double> carry_over(const BinarySystem& sys, const ResultSeries& s1, const ColumnParameters& params2);
    PhaseOutput run_after_intervention(const RunSettings& s, const ColumnParameters& params2, std::vector<double> y2,
                                       double t2, const std::vector<double>& P_eval, bool cancelled,
                                       const RunHooks& hooks);
    // One integration phase from (t0, y0) to t_end with the run's integration
    // settings, its kept seconds ending as a run's do.
    PhaseOutput run_span(const RunSettings& s, const ColumnParameters& params, InterventionWindow window,
                         std::vector<double> y0, double t0, double t_end, const std::vector<double>& P_eval,
                         const RunHooks& hooks);
};

// The stored 7Ns+2 steady profile of a series' last row, with reflux R * D.
SteadyProfile stored_steady_profile(const ResultSeries& s, double R);

}  // namespace corvane
