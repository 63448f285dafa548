#include "ui/refused_run_text.h"

#include "runs/input_bounds.h"

namespace corvane::ui {

namespace {

QString two_lines(const QString& what, const QString& change) {
    return what + QStringLiteral("!\n Please Change ") + change + QLatin1Char('!');
}

}  // namespace

QString refused_run_text(RunSettingsFault fault, const RunSettings& s, const RunSession& session) {
    const QString stages_or_mode = QStringLiteral("Number of Stages or Operation Mode");
    switch (fault) {
    case RunSettingsFault::unknown_system:
        return two_lines(QStringLiteral("Unknown Binary Distillation System"),
                         QStringLiteral("Binary Distillation System"));
    case RunSettingsFault::too_few_stages:
        return two_lines(QStringLiteral("Too Few Stages"), QStringLiteral("Number of Stages"));
    case RunSettingsFault::feed_tray_outside_column: {
        const Range trays = InputBounds::feed_tray(s.Ns);
        return two_lines(QStringLiteral("Feed Tray %1 Does Not Fit %2 Stages").arg(s.feed_tray).arg(s.Ns),
                         QStringLiteral("Feed Tray (%1-%2) or Number of Stages").arg(trays.min).arg(trays.max));
    }
    case RunSettingsFault::no_simulated_time:
        return two_lines(QStringLiteral("No Simulation Time"), QStringLiteral("Simulation Time (min)"));
    case RunSettingsFault::transient_without_profile:
        return two_lines(QStringLiteral("No Completed Run to Continue"), QStringLiteral("Operation Mode"));
    case RunSettingsFault::transient_stage_count: {
        const int last_Ns = session.steady_profile ? session.steady_profile->Ns : s.Ns;
        return two_lines(QStringLiteral("Transient Continues the Last Run's %1 Stages").arg(last_Ns), stages_or_mode);
    }
    case RunSettingsFault::builtin_profile_stage_count: {
        const std::string_view mode = to_string(s.mode);
        return two_lines(QStringLiteral("%1 Starts from the Built-in 7 Stages")
                             .arg(QString::fromLatin1(mode.data(), static_cast<qsizetype>(mode.size()))),
                         stages_or_mode);
    }
    case RunSettingsFault::intervention_time_outside_run:
        return two_lines(QStringLiteral("Intervention Time Outside the Run"),
                         QStringLiteral("Intervene at Time (s) or Simulation Time (min)"));
    }
    return two_lines(QStringLiteral("Settings Do Not Fit"), QStringLiteral("the Settings"));
}

}  // namespace corvane::ui
