#include "batch/batch_runner.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "runs/results_paths.h"

namespace corvane::batch {

namespace fs = std::filesystem;

void align_with_session(BatchRun& run, const RunSession& session, std::vector<std::string>& notes) {
    RunSettings& s = run.settings;
    if (s.mode == OperationMode::Transient && session.app.runcounter != 0 && session.last_run) {
        const LastRunSettings& last = *session.last_run;
        if (s.system != last.system_old || s.Ns != last.Ns_old || s.Sim_Mode != last.Sim_Mode_old)
            notes.push_back("Transient continues the last run: " + last.system_old + ", " + last.Sim_Mode_old + ", " +
                            std::to_string(last.Ns_old) + " stages");
        s.system = last.system_old;
        s.Sim_Mode = last.Sim_Mode_old;
        s.Ns = last.Ns_old;
    } else if (is_transient(s.mode) && s.Ns != 7) {
        notes.push_back("a run from the built-in steady profile has 7 stages");
        s.Ns = 7;
    }
    hold_to_bounds(run, notes);
}

namespace {

std::string json_number(double v) {
    if (!std::isfinite(v)) return "null";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

std::string json_string(const std::string& s) {
    std::string out = "\"";
    for (char ch : s) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (static_cast<unsigned char>(ch) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", ch);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

}  // namespace

std::string summary_json(const std::vector<RunReport>& reports) {
    std::ostringstream o;
    o << "{\"runs\": [";
    for (std::size_t k = 0; k < reports.size(); ++k) {
        const RunReport& r = reports[k];
        const ResultSeries& s = r.series;
        const std::size_t last = s.size() - 1;
        o << (k ? ",\n  {" : "\n  {");
        o << "\"run\": " << r.run_number << ", \"system\": " << json_string(r.settings.system)
          << ", \"mode\": " << json_string(std::string(to_string(r.settings.mode)))
          << ", \"sim_mode\": " << json_string(r.settings.Sim_Mode) << ", \"stages\": " << r.settings.Ns
          << ", \"t_last\": " << json_number(r.last_time()) << ", \"xD\": " << json_number(r.mt.xD)
          << ", \"D\": " << json_number(s.D_val[last]) << ", \"xB\": " << json_number(r.mt.xB)
          << ", \"B\": " << json_number(s.B_val[last]) << ", \"TFs\": " << json_number(r.TFs)
          << ", \"q\": " << json_number(r.mt.q) << ", \"xint\": [" << json_number(r.mt.xint[0]) << ", "
          << json_number(r.mt.xint[1]) << "], \"warning\": " << json_string(r.Warning_cond);
        if (r.intervention) {
            o << ", \"warning_2\": " << json_string(r.intervention->Warning_cond_2)
              << ", \"t_intervention\": " << json_number(r.intervention->settings.t_I)
              << ", \"t_intervention_actual\": " << json_number(r.intervention->t2);
        }
        o << ", \"runtime_s\": " << json_number(r.time_int) << ", \"rhs_evaluations\": " << r.rhs_evaluations
          << ", \"stop_reason\": " << json_string(to_string(r.stop_reason)) << ",\n   \"trays\": [";
        for (int n = 0; n < s.Ns; ++n) {
            o << (n ? ", " : "") << "{\"stage\": " << n + 1 << ", \"x\": " << json_number(s.x_val[last][n])
              << ", \"y\": " << json_number(s.y_val[last][n]) << ", \"T\": " << json_number(s.T_val[last][n])
              << ", \"P\": " << json_number(s.P_val[last][n]) << ", \"L\": " << json_number(s.L_val[last][n])
              << ", \"V\": " << json_number(s.V_val[last][n]) << ", \"EmV\": " << json_number(s.EmV_val[last][n])
              << "}";
        }
        o << "],\n   \"hydraulics\": [";
        for (int n = 0; n < s.Ns - 1; ++n) {
            o << (n ? ", " : "") << "{\"tray\": " << n + 1 << ", \"M\": " << json_number(s.M_val_org[last][n])
              << ", \"hcl\": " << json_number(s.hcl_val[last][n]) << ", \"hFe\": " << json_number(s.hFe_val[last][n])
              << ", \"phiE\": " << json_number(s.phiE_val[last][n]) << "}";
        }
        o << "]}";
    }
    o << "\n]}\n";
    return o.str();
}

std::string series_csv(const ResultSeries& s) {
    std::ostringstream o;
    const int Ns = s.Ns;
    o << "t";
    const auto head = [&](const char* name, int count) {
        for (int n = 1; n <= count; ++n) o << ',' << name << n;
    };
    head("x", Ns);
    head("y", Ns);
    head("T", Ns);
    head("P", Ns);
    head("L", Ns);
    head("V", Ns);
    head("M", Ns - 1);
    head("hcl", Ns - 1);
    head("hFe", Ns - 1);
    head("phiE", Ns - 1);
    head("EmV", Ns);
    o << ",D,B\n";
    char buf[32];
    const auto put = [&](double v) {
        std::snprintf(buf, sizeof buf, "%.10g", v);
        o << ',' << buf;
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%.10g", s.t_val[i]);
        o << buf;
        for (const auto* rows : {&s.x_val, &s.y_val, &s.T_val, &s.P_val, &s.L_val, &s.V_val, &s.M_val_org,
                                 &s.hcl_val, &s.hFe_val, &s.phiE_val, &s.EmV_val})
            for (double v : (*rows)[i]) put(v);
        put(s.D_val[i]);
        put(s.B_val[i]);
        o << '\n';
    }
    return o.str();
}

namespace {

bool write_text(const std::string& path, const std::string& text, std::ostream& err) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (f) f << text;
    if (!f) {
        err << "corvane-batch: cannot write \"" << path << "\"\n";
        return false;
    }
    return true;
}

}  // namespace

BatchOutcome run_batch(const BatchOptions& options, std::ostream& out, std::ostream& err, const SaveResults& save) {
    BatchOutcome outcome;
    RunSession session;
    RunHooks hooks;
    hooks.console = options.quiet ? silent_console() : ConsoleSink([&out](std::string_view line) { out << line << '\n'; });
    // "Time:" always prints, whatever the solver's lines do.
    RunHooks run_hooks = hooks;
    const ConsoleSink solver_console = hooks.console;
    run_hooks.console = [&out, solver_console](std::string_view line) {
        if (line.rfind("Time: ", 0) == 0) out << line << '\n';
        else solver_console(line);
    };

    if (options.runs.empty()) return outcome;
    // The page locks the name after the first run: the whole session writes
    // into the first run's results folder and no other.
    // A name that may not name a folder is refused, never replaced by another.
    const std::string& session_name = options.runs.front().settings.Sim_Name;
    std::string refusal = simulation_name_error(session_name);
    for (std::size_t i = 1; i < options.runs.size() && refusal.empty(); ++i)
        refusal = session_name_conflict(i + 1, options.runs[i].settings.Sim_Name, session_name);
    if (!refusal.empty()) {
        err << "corvane-batch: " << refusal << '\n';
        outcome.exit_code = 2;
        return outcome;
    }
    const std::string folder = results_folder(options.base, session_name);

    for (std::size_t i = 0; i < options.runs.size(); ++i) {
        BatchRun run = options.runs[i];
        std::vector<std::string> notes;
        align_with_session(run, session, notes);
        for (const auto& n : notes) err << "corvane-batch: note: " << n << '\n';

        // The results folder: asked about only before the first completed run.
        if (options.write_files && session.app.runcounter == 0) {
            std::error_code ec;
            if (fs::exists(fs::path(folder), ec)) {
                if (!options.overwrite) {
                    err << "Folder Already Exists!\n Please Re-enter Simulation File Name!\n";
                    outcome.exit_code = 3;
                    return outcome;
                }
                fs::remove_all(fs::path(folder), ec);
                if (ec) {
                    err << "Permission Denied!\n Please Close Relevant Files!\n";
                    outcome.exit_code = 3;
                    return outcome;
                }
            }
        }

        RunReport report;
        try {
            if (run.intervention) {
                session.app.Int_cond = kYes;
                report = session.compute_intervention_run(run.settings, *run.intervention, run_hooks);
            } else {
                report = session.compute_run(run.settings, run_hooks);
            }
        } catch (const RunSettingsError& e) {
            err << "corvane-batch: run " << i + 1 << ": " << e.what() << '\n';
            outcome.exit_code = 2;
            return outcome;
        }

        const std::vector<RunTable> tables = build_run_tables(report);
        out << format_run_tables(tables);
        std::string info = run_summary_text(report);
        if (options.write_files && save) info = save(report, tables, folder, session.app.runcounter);
        out << info << '\n';
        if (report.Warning_cond == kYes)
            out << (report.intervention ? "Warning 1: Process End Before Reaching Intervention Time"
                                        : "Warning: Possible Error at the End of the Simulation Time.")
                << '\n';
        if (report.intervention && report.intervention->Warning_cond_2 == kYes)
            out << "Warning 2: Possible Error at the End of the Simulation Time\n";
        session.complete_run(report);
        outcome.reports.push_back(std::move(report));
    }

    if (!options.json_path.empty() && !write_text(options.json_path, summary_json(outcome.reports), err))
        outcome.exit_code = 1;
    if (!options.series_path.empty() && !outcome.reports.empty() &&
        !write_text(options.series_path, series_csv(outcome.reports.back().series), err))
        outcome.exit_code = 1;
    return outcome;
}

}  // namespace corvane::batch
