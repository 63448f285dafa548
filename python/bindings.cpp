// The core as a Python extension (pybind11): the bindings the `corvane`
// package builds on. Everything here only translates between Python values
// and the core's types; the run keys and their checks, the bounds, the texts,
// the summary, the series writer and the study's grid and table are the
// batch program's and the core's own, the same code corvane-batch runs.
//
// A computation runs with the interpreter's lock released, so that other
// Python threads (a study's points among them) go on beside it.

#include <pybind11/functional.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <exception>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <tuple>
#include <string_view>
#include <utility>
#include <vector>

#include "model/console.h"
#include "runs/closed_loop_series.h"
#include "runs/run_session.h"
#include "runs/run_stop.h"
#include "runs/series_csv.h"
#include "runs/series_fields.h"
#include "session/run_keys.h"
#include "session/run_notes.h"
#include "session/run_pipeline.h"
#include "session/run_summaries.h"
#include "session/scenario_file.h"
#include "session/session_alignment.h"
#include "studies/study_file.h"
#include "studies/study_grid.h"
#include "studies/study_runner.h"
#include "studies/study_table.h"

namespace py = pybind11;

namespace corvane::python {

namespace {

using batch::BatchRun;
using batch::NumberKeys;
using batch::OptionError;
using batch::RunKeys;

// Settings or keys the core refuses: its message is the exception's text.
struct SettingsRefused : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

// A run that has nothing to show (the core's RunFailedError).
struct RunNotMade : std::runtime_error {
    using std::runtime_error::runtime_error;
};

template <class T>
T value_or_refuse(batch::OptionResult<T> result) {
    if (const OptionError* err = batch::error_of(result)) throw SettingsRefused(err->message);
    return std::move(std::get<T>(result));
}

// ------------------------------------------------------------ a run's report

// What a finished run hands to Python: its report whole, with what the
// batch program prints of it besides the summary.
struct Report {
    RunReport report;
    std::vector<std::string> notes;  // bounds held, the continuation, an early end
    std::vector<std::string> lines;  // the "Time:" line and the printed result tables
    std::string info;                // the page's information line

    std::string summary_json() const { return batch::run_summary_json(report); }

    py::dict end_values() const {
        const studies::PointResult p = studies::point_result(report);
        py::dict d;
        d["t_last"] = p.t_last;
        d["xD"] = p.xD;
        d["D"] = p.D;
        d["xB"] = p.xB;
        d["B"] = p.B;
        d["warning"] = p.warning;
        d["stop_reason"] = studies::stop_reason_key(p);
        d["stop_detail"] = p.stop_detail;
        d["runtime_s"] = p.runtime_s;
        return d;
    }

    std::vector<std::string> warnings() const {
        std::vector<std::string> lines;
        for (const std::string_view line : batch::warning_lines(report)) lines.emplace_back(line);
        return lines;
    }

    const ClosedLoopReport* closed_loop() const { return report.closed_loop ? &*report.closed_loop : nullptr; }

    std::string series_csv() const { return corvane::series_csv(report.series, closed_loop()); }

    // The drum's, the sump's and the loops' columns of a run of the column
    // with drum, sump and controllers, named as the series file names them
    // (none for another run); their values a row per output time.
    std::vector<std::string> closed_loop_names() const {
        std::vector<std::string> names;
        if (const ClosedLoopReport* c = closed_loop())
            for (const ClosedLoopColumn& column : closed_loop_columns(c->control)) names.push_back(column.name);
        return names;
    }

    py::array_t<double> closed_loop_values() const {
        const ClosedLoopReport* c = closed_loop();
        const std::vector<ClosedLoopColumn> columns =
            c ? closed_loop_columns(c->control) : std::vector<ClosedLoopColumn>{};
        const std::size_t rows = c ? c->vessels.size() : 0;
        py::array_t<double> a({rows, columns.size()});
        auto m = a.mutable_unchecked<2>();
        for (std::size_t i = 0; i < rows; ++i)
            for (std::size_t k = 0; k < columns.size(); ++k) m(i, k) = columns[k].value(c->control, c->vessels[i]);
        return a;
    }

    // Every quantity of the series: its name, unit and extent ("stages",
    // "trays" or "scalar"), in the order of the written series.
    std::vector<std::tuple<std::string, std::string, std::string>> fields() const {
        std::vector<std::tuple<std::string, std::string, std::string>> out;
        for (const SeriesField& f : kSeriesFields) out.emplace_back(f.name, f.unit, series_extent_key(f.extent));
        return out;
    }

    // The values of quantity `name`: a row per output time and a column per
    // stage or tray; one value per output time of a scalar quantity.
    py::array_t<double> values(const std::string& name) const {
        const ResultSeries& s = report.series;
        for (const SeriesField& f : kSeriesFields) {
            if (name != f.name) continue;
            if (f.extent == SeriesExtent::scalar) {
                py::array_t<double> a(static_cast<py::ssize_t>(s.size()));
                auto m = a.mutable_unchecked<1>();
                for (std::size_t i = 0; i < s.size(); ++i) m(i) = field_values(s, f, i)[0];
                return a;
            }
            const std::size_t width = extent_width(f.extent, s.Ns);
            py::array_t<double> a({s.size(), width});
            auto m = a.mutable_unchecked<2>();
            for (std::size_t i = 0; i < s.size(); ++i) {
                const std::span<const double> row = field_values(s, f, i);
                for (std::size_t n = 0; n < width; ++n) m(i, n) = row[n];
            }
            return a;
        }
        throw py::key_error("no quantity \"" + name + "\" in the series");
    }

    py::array_t<double> times() const {
        const std::vector<double>& t = report.series.t_val;
        return py::array_t<double>(static_cast<py::ssize_t>(t.size()), t.data());
    }
};

// ------------------------------------------------------------ progress

// The run's progress hook: passes the simulated time to the Python callback
// for every hundredth of the run and at least every tenth of a second, and
// looks for an interrupt (Ctrl-C) as often. An exception the callback
// raises, or the interrupt, stops the run and is raised once the
// computation is back.
class ProgressRelay {
public:
    ProgressRelay(py::object callback, double t_end) : callback_(std::move(callback)), t_end_(t_end) {}

    bool operator()(double t) {
        const auto now = std::chrono::steady_clock::now();
        if (t < next_t_ && now - last_ < std::chrono::milliseconds(100)) return true;
        last_ = now;
        next_t_ = t + t_end_ / 100.0;
        py::gil_scoped_acquire gil;
        if (PyErr_CheckSignals() != 0) {
            error_.emplace();
            return false;
        }
        if (callback_.is_none()) return true;
        try {
            const py::object answer = callback_(t, t_end_);
            return answer.is_none() || py::bool_(answer);  // Python's truth of the answer
        } catch (py::error_already_set& e) {
            error_.emplace(std::move(e));
            return false;
        }
    }

    // Whether Python's side stopped the run (read without the lock).
    bool stopped() const { return error_.has_value(); }

    // Raises what stopped the run from Python's side, if anything did.
    void raise_if_stopped() {
        if (!error_) return;
        py::error_already_set e = std::move(*error_);
        error_.reset();
        throw e;
    }

    // Drops a stored exception while the lock is held (its objects are Python's).
    ~ProgressRelay() {
        if (error_) {
            py::gil_scoped_acquire gil;
            error_.reset();
        }
    }

private:
    py::object callback_;
    double t_end_;
    double next_t_ = 0.0;
    std::chrono::steady_clock::time_point last_{};
    std::optional<py::error_already_set> error_;
};

// ------------------------------------------------------------ a session

// Runs made one after the other, as on the simulation page or in one
// corvane-batch session: a Transient run continues the last, an
// intervention run changes its operating values part way. No files.
class Session {
public:
    Session() : pipeline_(session_, front()) {}
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The run with these keys (as corvane-batch reads them: a text key's
    // value as given, a number as such), booked for the next run. A run
    // that Python stopped (the callback's exception, an interrupt) is
    // dropped and the exception raised; a run the callback ended by
    // returning False is a run cancelled as on the page.
    Report run(const RunKeys& text_keys, const NumberKeys& number_keys, const py::object& progress) {
        if (busy_.exchange(true)) throw std::runtime_error("the session is making a run already");
        struct Idle {
            std::atomic<bool>& busy;
            ~Idle() { busy = false; }
        } idle{busy_};

        RunKeys given = text_keys;
        for (const auto& [key, value] : number_keys) given.emplace(key, std::string());
        if (const batch::OptionCheck err = batch::after_value_without_intervention(given, given))
            throw SettingsRefused(err->message);
        BatchRun run = value_or_refuse(batch::build_run(text_keys, previous_ ? &*previous_ : nullptr, number_keys));
        const BatchRun built = run;

        Report out;
        batch::align_with_session(run, session_, out.notes);
        ProgressRelay relay(progress, run.settings.end_time());
        RunHooks hooks;
        hooks.console = silent_console();
        hooks.progress = [&relay](double t) { return relay(t); };
        lines_ = &out.lines;
        info_ = &out.info;
        std::optional<RunResult> result;
        {
            py::gil_scoped_release unlocked;
            // No files: no folder to refuse, only the settings.
            ComputedRun computed = [&]() -> ComputedRun {
                if (auto refused = pipeline_.prepare(run.settings, {})) return std::move(*refused);
                return pipeline_.compute({run.settings, run.intervention}, hooks);
            }();
            // A run the user stopped is not booked: the session stays as it was.
            if (auto* report = std::get_if<RunReport>(&computed); report && relay.stopped())
                out.report = std::move(*report);
            else
                result = pipeline_.finish(std::move(computed));
        }
        if (result) {
            if (const auto* refused = std::get_if<RunRefused>(&*result)) throw SettingsRefused(refused->detail);
            if (const auto* failed = std::get_if<RunFailed>(&*result)) throw RunNotMade(failed->detail);
            out.report = std::move(std::get<RunCompleted>(*result).report);
        }
        relay.raise_if_stopped();
        const std::vector<std::string> early = batch::early_end_notes(out.report);
        out.notes.insert(out.notes.end(), early.begin(), early.end());
        previous_ = built;
        return out;
    }

    int completed_runs() const { return session_.app.runcounter; }

private:
    RunFront front() {
        RunFront f;
        f.report_line = [this](std::string_view line) {
            if (lines_) lines_->emplace_back(line);
        };
        f.show_outcome = [this](const RunReport&, const SaveOutcome& saved) {
            if (info_) *info_ = saved.info;
        };
        return f;
    }

    RunSession session_;
    RunPipeline pipeline_;
    std::optional<BatchRun> previous_;  // the last completed run as its keys built it
    std::vector<std::string>* lines_ = nullptr;
    std::string* info_ = nullptr;
    std::atomic<bool> busy_{false};
};

// ------------------------------------------------------------ a study

// A parameter study as corvane-batch --study reads it, whose points run one
// at a time with the lock released, so that threads, processes or a
// cluster's workers can share them out.
class Study {
public:
    static Study from_text(const std::string& text) { return Study(value_or_refuse(studies::parse_study(text))); }
    static Study from_file(const std::string& path) { return Study(value_or_refuse(studies::read_study_file(path))); }

    // Builds and checks every point's run as corvane-batch does before any
    // runs; raises with the first point refused.
    void check() { runs_ = value_or_refuse(studies::study_runs(study_)); }

    std::size_t size() const { return studies::grid_size(study_); }
    std::string header() const { return studies::study_table_header(study_); }
    const std::string& identity() const { return study_.identity; }
    std::vector<std::string> swept_keys() const {
        std::vector<std::string> keys;
        for (const studies::SweptSetting& s : study_.sweep) keys.push_back(s.key);
        return keys;
    }
    std::vector<std::size_t> shard(std::size_t index, std::size_t count) const {
        if (index < 1 || index > count) throw std::out_of_range("a part k of N needs 1 <= k <= N");
        return studies::shard_points(size(), studies::Shard{index, count});
    }

    // The table row of point `index` (grid order, from 0) with its run made.
    // A study checked here runs its checked run; another (a worker's copy)
    // builds only this point's run, the client having checked them all.
    std::string run_row(std::size_t index) const {
        if (index >= size()) throw std::out_of_range("no point " + std::to_string(index) + " in the study");
        const BatchRun run =
            runs_ ? (*runs_)[index]
                  : value_or_refuse(batch::build_run(study_.base, nullptr, studies::point_keys(study_, index)));
        studies::PointResult result;
        {
            py::gil_scoped_release unlocked;
            result = studies::run_point(run);
        }
        return studies::study_table_row(study_, index, result);
    }

private:
    explicit Study(studies::Study study) : study_(std::move(study)) {}

    studies::Study study_;
    std::optional<std::vector<BatchRun>> runs_;
};

}  // namespace
}  // namespace corvane::python

PYBIND11_MODULE(_corvane, m) {
    using namespace corvane;
    using namespace corvane::python;
    m.doc() = "Corvane's core: runs, sessions and studies (the corvane package wraps it)";

    py::register_exception<SettingsRefused>(m, "SettingsError", PyExc_ValueError);
    py::register_exception<RunNotMade>(m, "RunFailed", PyExc_RuntimeError);

    m.def(
        "run_key_names",
        [] {
            std::vector<std::string> names;
            for (const std::string_view n : batch::run_key_names()) names.emplace_back(n);
            return names;
        },
        "Every run key, as corvane-batch's options name them without their dashes.");
    m.def(
        "takes_text", [](const std::string& key) { return batch::takes_text(key); },
        "Whether the key takes a text (system, sim-mode, mode, name) rather than a number.");

    m.def(
        "read_scenario_file", [](const std::string& path) { return value_or_refuse(batch::read_scenario_file(path)); },
        "The runs of a scenario file, each run's keys with their values as written.");

    py::class_<Report>(m, "Report")
        .def_property_readonly("summary_json", &Report::summary_json)
        .def_property_readonly("end_values", &Report::end_values)
        .def_property_readonly("warnings", &Report::warnings)
        .def_readonly("notes", &Report::notes)
        .def_readonly("lines", &Report::lines)
        .def_readonly("info", &Report::info)
        .def_property_readonly("run_number", [](const Report& r) { return r.report.run_number; })
        .def_property_readonly("stages", [](const Report& r) { return r.report.series.Ns; })
        .def_property_readonly("more_volatile", [](const Report& r) { return std::string(r.report.MVC()); })
        .def("series_csv", &Report::series_csv)
        .def("closed_loop_names", &Report::closed_loop_names)
        .def("closed_loop_values", &Report::closed_loop_values)
        .def("fields", &Report::fields)
        .def("values", &Report::values)
        .def("times", &Report::times);

    py::class_<Session>(m, "Session")
        .def(py::init<>())
        .def("run", &Session::run, py::arg("text_keys"), py::arg("number_keys"), py::arg("progress"))
        .def_property_readonly("completed_runs", &Session::completed_runs);

    py::class_<Study>(m, "Study")
        .def_static("from_text", &Study::from_text)
        .def_static("from_file", &Study::from_file)
        .def("check", &Study::check)
        .def_property_readonly("size", &Study::size)
        .def_property_readonly("header", &Study::header)
        .def_property_readonly("identity", &Study::identity)
        .def_property_readonly("swept_keys", &Study::swept_keys)
        .def("shard", &Study::shard)
        .def("run_row", &Study::run_row);
}
