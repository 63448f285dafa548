#include "batch/study_program.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <ostream>
#include <thread>

#include "batch/command_line.h"
#include "batch/folder_refusal_line.h"
#include "session/folder_lock.h"
#include "session/results_folder.h"
#include "session/text_file.h"
#include "studies/study_curves.h"
#include "studies/study_file.h"
#include "studies/study_parts.h"
#include "studies/study_runner.h"
#include "studies/study_table.h"

namespace corvane::batch {

using studies::kStudyPointLimit;
using studies::merge_study_parts;
using studies::MergedTable;
using studies::parse_shard;
using studies::PointResult;
using studies::ProgressSink;
using studies::read_study_file;
using studies::run_points;
using studies::Shard;
using studies::shard_points;
using studies::Study;
using studies::study_part_csv;
using studies::study_plot;
using studies::study_runs;
using studies::study_table_csv;
using studies::study_table_header;
using studies::table_results;

namespace fs = std::filesystem;

namespace {

OptionResult<unsigned> read_jobs(const std::string& value) {
    unsigned jobs = 0;
    const char* last = value.data() + value.size();
    const auto [end, ec] = std::from_chars(value.data(), last, jobs);
    if (ec != std::errc() || end != last || jobs < 1)
        return OptionError{"--jobs: \"" + value + "\" is not a whole number of 1 or more"};
    return jobs;
}

// A run's key or a run session's output on a study's command line.
OptionCheck check_no_run_options(const CommandLine& line) {
    const std::string not_with = " does not go with --study or --merge";
    if (!line.run_keys.empty())
        return OptionError{"--" + line.run_keys.begin()->first + not_with +
                           " (a study's run keys go into its \"base\")"};
    if (!line.scenario.empty()) return OptionError{"--scenario" + not_with};
    if (!line.session.json_path.empty()) return OptionError{"--json" + not_with};
    if (!line.session.series_path.empty()) return OptionError{"--series" + not_with};
    return std::nullopt;
}

OptionResult<StudyOptions> study_options(const CommandLine& line) {
    StudyOptions o;
    const StudyLine& study = line.study;
    o.study_path = study.study;
    o.merge_parts = study.merge;
    // "--merge --table FILE" gives the merge no part: the option is no part's file.
    for (const std::string& part : o.merge_parts)
        if (part.rfind("--", 0) == 0) return OptionError{"--merge needs the parts' files before " + part};
    o.table_path = study.table;
    o.base = line.session.base;
    o.quiet = line.session.quiet;
    o.write_files = line.session.write_files;
    o.overwrite = line.session.overwrite;
    if (!study.jobs.empty()) {
        const auto jobs = read_jobs(study.jobs);
        if (const OptionError* err = error_of(jobs)) return *err;
        o.jobs = std::get<unsigned>(jobs);
    }
    if (!study.shard.empty()) {
        o.shard = parse_shard(study.shard);
        if (!o.shard)
            return OptionError{"--shard: \"" + study.shard +
                               "\" is not k/N with 1 <= k <= N <= " + std::to_string(kStudyPointLimit)};
    }
    if (!o.merge_parts.empty() && (o.shard || o.jobs))
        return OptionError{"--merge joins parts; --shard and --jobs go with --study"};
    if (!o.table_path.empty()) {
        std::vector<std::string> inputs = o.merge_parts;
        inputs.push_back(o.study_path);
        if (OptionCheck err = check_output_file("--table", o.table_path, inputs)) return *err;
    }
    return o;
}

std::string study_folder(const std::string& base, const std::string& name) {
    return (fs::path(base) / "Results" / ("Study_" + name)).string() + "/";
}

// Writes `text` to --table, or to standard output without it.
bool put_table(const StudyOptions& o, const std::string& text, std::ostream& out, std::ostream& err) {
    if (o.table_path.empty()) {
        out << text << std::flush;
        if (!out) err << "corvane-batch: cannot write the table to standard output\n";
        return static_cast<bool>(out);
    }
    if (const OptionCheck e = write_text_file(o.table_path, text)) {
        err << "corvane-batch: cannot write \"" << o.table_path << "\": " << e->message << '\n';
        return false;
    }
    return true;
}

// A whole study's folder, settled as a run session's is, but always built
// in a folder beside its place, which takes that place only once the table
// and the figure are in it. One that is not put in place is removed with
// what it holds.
class StudyFolderPlan {
public:
    // Before any point runs: the place looked at (a link or a file there is
    // refused, and an existing folder without --overwrite) and the folder
    // the study is built in made, which also shows that the base can be
    // written. Returns the exit status, or 0.
    int settle(const std::string& place, bool overwrite, std::ostream& err) {
        // Held to the folder's last save: no other study or session writes into it meanwhile.
        auto taken = FolderLock::take(place);
        if (const auto* in_use = std::get_if<FolderInUse>(&taken)) {
            err << "corvane-batch: " << folder_in_use_line(*in_use, "the study folder") << '\n';
            return kExitStudyFolderExists;
        }
        lock_ = std::move(std::get<FolderLock>(taken));
        auto settled = settle_results_folder(place, FreePlace::built_beside, [overwrite] { return overwrite; });
        if (auto* folder = std::get_if<SettledFolder>(&settled)) {
            folder_ = std::move(*folder);
            return 0;
        }
        const RefusedFolder& refused = std::get<RefusedFolder>(settled);
        err << "corvane-batch: "
            << folder_refusal_line(refused.refusal, place, "the study folder", refused.cause, nullptr) << '\n';
        return refused.refusal == FolderRefusal::not_removed ? kExitStudyFolderNotSaved : kExitStudyFolderExists;
    }

    bool wanted() const { return folder_.built_beside(); }

    // The table and the figure, then the folder put in place. Returns the
    // exit status, or 0.
    int save(const std::string& name, const std::string& table, const StudyPlot& plot, const SaveStudyPlot& save_plot,
             std::ostream& err) {
        const std::string into = folder_.files_folder();
        std::optional<std::string> e;
        if (const OptionCheck written = write_text_file(into + "Study_" + name + ".csv", table)) e = written->message;
        if (!e && save_plot) e = save_plot(plot, into + "Study_" + name + ".png");
        if (!e) {
            if (const std::optional<std::string> placed = folder_.put_in_place()) {
                // Complete, but not at its place: kept where it was built, and told.
                e = "cannot put it at \"" + folder_.folder() + "\": " + *placed + "; the study's files are in \"" +
                    folder_.files_folder() + "\"";
                folder_.keep_where_built();
            }
        }
        if (!e) return 0;
        err << "corvane-batch: the study folder not saved: " << *e << '\n';
        return kExitStudyFolderNotSaved;
    }

private:
    FolderLock lock_;
    SettledFolder folder_;
};

// A study read and checked, with its runs in grid order.
struct CheckedStudy {
    Study study;
    std::vector<BatchRun> runs;

    const std::string& name() const { return runs.front().settings.Sim_Name; }
    std::string mvc() const { return std::string(system_by_name(runs.front().settings.system).Sys_para.MVC); }
};

// The study of --study, or nullopt after its one line on `err`.
std::optional<CheckedStudy> check_study(const std::string& path, std::ostream& err) {
    auto read = read_study_file(path);
    if (const OptionError* e = error_of(read)) {
        err << "corvane-batch: " << e->message << '\n';
        return std::nullopt;
    }
    auto runs = study_runs(std::get<Study>(read));
    if (const OptionError* e = error_of(runs)) {
        err << "corvane-batch: " << e->message << '\n';
        return std::nullopt;
    }
    return CheckedStudy{std::move(std::get<Study>(read)), std::move(std::get<std::vector<BatchRun>>(runs))};
}

// The table to --table (or standard output) and, when the plan wants one,
// the study folder with the table and the figure of `results` (every point).
int put_outputs(const StudyOptions& o, const CheckedStudy& c, const std::string& table,
                const std::vector<PointResult>& results, StudyFolderPlan& folder, const SaveStudyPlot& save_plot,
                std::ostream& out, std::ostream& err) {
    int status = put_table(o, table, out, err) ? 0 : kExitStudyTableNotWritten;
    if (folder.wanted()) {
        const int saved = folder.save(c.name(), table, study_plot(c.study, results, c.mvc()), save_plot, err);
        if (status == 0) status = saved;
    }
    return status;
}

// The study folder of a whole study when files are written; the exit status
// when its place or the base stops the study.
int settled_folder(const StudyOptions& o, const CheckedStudy& c, StudyFolderPlan& folder, std::ostream& err) {
    if (!o.write_files || o.shard) return 0;
    const std::string place = study_folder(o.base, c.name());
    if (o.overwrite) {
        std::vector<std::pair<std::string, std::string>> files{{"--table", o.table_path}, {"--study", o.study_path}};
        for (const std::string& part : o.merge_parts) files.emplace_back("--merge", part);
        for (const auto& [option, path] : files)
            if (const OptionCheck inside = check_outside_replaced_folder(option, path, place, "the study folder")) {
                err << "corvane-batch: " << inside->message << '\n';
                return kExitBadStudy;
            }
    }
    return folder.settle(place, o.overwrite, err);
}

int merge_parts(const StudyOptions& o, std::ostream& out, std::ostream& err, const SaveStudyPlot& save_plot) {
    const auto merge = merge_study_parts(o.merge_parts);
    if (const OptionError* e = error_of(merge)) {
        err << "corvane-batch: " << e->message << '\n';
        return kExitBadStudy;
    }
    const auto& [table, identity] = std::get<MergedTable>(merge);
    if (o.study_path.empty()) return put_table(o, table, out, err) ? 0 : kExitStudyTableNotWritten;
    // With the study, the parts are checked against it and its folder is written.
    const auto checked = check_study(o.study_path, err);
    if (!checked) return kExitBadStudy;
    if (checked->study.identity != identity) {
        err << "corvane-batch: --merge: the parts belong to another study than \"" << o.study_path << "\"\n";
        return kExitBadStudy;
    }
    if (const std::string header = table.substr(0, table.find('\n')); header != study_table_header(checked->study)) {
        err << "corvane-batch: --merge: the parts' header \"" << header << "\" is not the study's \""
            << study_table_header(checked->study) << "\"\n";
        return kExitBadStudy;
    }
    StudyFolderPlan folder;
    if (const int status = settled_folder(o, *checked, folder, err)) return status;
    return put_outputs(o, *checked, table, table_results(table), folder, save_plot, out, err);
}

int run_study(const StudyOptions& o, std::ostream& out, std::ostream& err, const SaveStudyPlot& save_plot) {
    const auto checked = check_study(o.study_path, err);
    if (!checked) return kExitBadStudy;
    const std::vector<std::size_t> points = shard_points(checked->runs.size(), o.shard.value_or(Shard{}));
    // Only the whole study has a study folder; a shard writes its part.
    StudyFolderPlan folder;
    if (const int status = settled_folder(o, *checked, folder, err)) return status;

    const unsigned jobs = o.jobs ? o.jobs : std::max(1u, std::thread::hardware_concurrency());
    ProgressSink progress;
    if (!o.quiet) progress = [&err](std::string_view line) { err << line << std::endl; };
    const std::vector<PointResult> results = run_points(checked->runs, points, jobs, progress);

    for (std::size_t k = 0; k < points.size(); ++k)
        if (!results[k].computed)
            err << "corvane-batch: point " << points[k] + 1 << " not made: " << results[k].stop_detail << '\n';
    const std::string table = o.shard ? study_part_csv(checked->study, *o.shard, points, results)
                                      : study_table_csv(checked->study, points, results);
    return put_outputs(o, *checked, table, results, folder, save_plot, out, err);
}

}  // namespace

bool asks_for_study(const std::vector<std::string>& args) {
    return std::any_of(args.begin(), args.end(), [](const std::string& a) {
        return a == "--study" || a.rfind("--study=", 0) == 0 || a == "--merge";
    });
}

OptionResult<StudyOptions> parse_study_options(const std::vector<std::string>& args) {
    const auto read = read_command_line(args);
    if (const OptionError* err = error_of(read)) return *err;
    const CommandLine& line = std::get<CommandLine>(read);
    if (line.session.help) {
        StudyOptions help;
        help.help = true;
        return help;
    }
    if (const OptionCheck err = check_no_run_options(line)) return *err;
    return study_options(line);
}

std::string study_usage() {
    return R"(
Parameter studies (independent runs over a grid):
  --study FILE.json      {"base": {run keys}, "sweep": {key: [values] or
                         {"from": a, "to": b, "steps": n}}}; the first swept
                         key varies slowest
  --jobs N               runs at once (default: one per core)
  --table FILE.csv       the study's table (default: standard output)
  --shard k/N            only the k-th of N interleaved parts of the grid;
                         --table then gets that part
  --merge PART.csv ...   joins the parts of one study into its table; with
                         --study, checks them against it and writes its folder
  --base, --overwrite, --no-files, --quiet as above; the study folder is
  DIR/Results/Study_NAME/ with the table and the figure (3600 x 1800 PNG)
A study's exit status: 0 done; 1 the table not written (to its file or to
standard output) or the figure saving not loaded; 2 a bad study, option, shard or part; 3 the study folder exists
(or a link or a file stands in its place); 4 the study folder cannot be
written, or its table or figure not saved. An existing study folder is
replaced only once the new one is complete.
)";
}

int run_study_program(const StudyOptions& options, std::ostream& out, std::ostream& err,
                      const SaveStudyPlot& save_plot) {
    if (!options.merge_parts.empty()) return merge_parts(options, out, err, save_plot);
    return run_study(options, out, err, save_plot);
}

}  // namespace corvane::batch
