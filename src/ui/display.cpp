/*
 * Works out the display scaling and the folders the program uses. measure_display runs the chain:
 * screen widths give the widest monitor, which picks a scaling row, and the executable's folder
 * gives the results base and the asset folder. The font functions then turn points into pixels
 * with the scaling they are handed. It needs a running application object, since the screens and
 * the executable's folder are asked of Qt.
 */
#include "ui/display.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace corvane::ui {

const QList<ResolutionRow>& resolution_options_dict() {
    static const QList<ResolutionRow> rows{
        {1280, 0.7, 30},
        {1366, 0.7, 30},
        {1600, 0.8333333333333334, 30},
    };
    return rows;
}

// A width of 1440 takes the 1366 row: 1.35 * 0.7 gives 0.945 pixels per point and an entry width
// of 30.
DisplayScaling display_scaling_for_width(std::optional<int> widest_width) {
    DisplayScaling d;
    if (widest_width && *widest_width >= 1920) return d;

    const auto& rows = resolution_options_dict();
    const ResolutionRow* row = &rows.front();
    if (widest_width) {
        // The last row that fits wins, so the rows must stay in ascending key order.
        for (const auto& r : rows) {
            if (r.key <= *widest_width) row = &r;
        }
    }
    d.scaling_factor *= row->scaling_adjustment_factor;
    d.entry_widget_width = row->entry_widget_width;
    return d;
}

std::optional<int> widest_width(const QList<int>& widths) {
    if (widths.isEmpty()) return std::nullopt;
    return *std::max_element(widths.begin(), widths.end());
}

QList<int> screen_widths() {
    QList<int> widths;
    for (const QScreen* s : QGuiApplication::screens()) widths.append(s->geometry().width());
    return widths;
}

// "/opt/x/Corvane.app/Contents/MacOS" gives "/opt/x/", so results land beside the bundle and not
// inside it.
QString base_path_for(const QString& executable_dir) {
    static const QString bundle = QStringLiteral("Corvane.app");
    const qsizetype at = executable_dir.indexOf(bundle);
    if (at >= 0) return executable_dir.left(at);
    return executable_dir;
}

bool is_writable_folder(const QString& folder) {
    if (!QFileInfo(folder).isDir()) return false;
    // Permissions alone do not tell (a read-only mount, an administrator's
    // rights): a file is made there and removed.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".corvane-probe-XXXXXX")));
    // The probe's destructor removes the file on return, whatever the answer.
    return probe.open();
}

ResultsBase results_base_for(const QString& program_base, const QString& documents) {
    if (is_writable_folder(program_base)) return {program_base, {}};
    return {documents, QStringLiteral("Results are saved under %1 (the program's folder cannot be written).")
                           .arg(QDir::toNativeSeparators(documents))};
}

QString asset_folder_for(const QString& executable_dir) {
    QString folder = QDir::cleanPath(QDir(executable_dir).absoluteFilePath(QStringLiteral("assets")));
    if (!folder.endsWith('/')) folder += '/';
    return folder;
}

AppDisplay measure_display() {
    AppDisplay display;
    display.scaling = display_scaling_for_width(widest_width(screen_widths()));
    QString exe_dir = QCoreApplication::applicationDirPath();
    const QString resolved = QFileInfo(exe_dir).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist; the unresolved folder is kept
    // then.
    if (!resolved.isEmpty()) exe_dir = resolved;
    const ResultsBase base =
        results_base_for(base_path_for(exe_dir), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    display.main_path = base.path;
    display.base_note = base.note;
    display.asset_folder = asset_folder_for(exe_dir);
    return display;
}

int points_to_pixels(const DisplayScaling& scaling, double points) {
    // At least 1, because QFont takes no pixel size of zero or less. At 1.35, 10 points give 13.5
    // and round to 14.
    return std::max(1, static_cast<int>(std::lround(points * scaling.scaling_factor)));
}

QFont scaled_font(const DisplayScaling& scaling, const QString& family, double points, bool italic) {
    QFont f(family);
    f.setPixelSize(points_to_pixels(scaling, points));
    f.setItalic(italic);
    return f;
}

void apply_font_scaling(const DisplayScaling& scaling, double default_points) {
    QFont f = QApplication::font();
    f.setPixelSize(points_to_pixels(scaling, default_points));
    QApplication::setFont(f);
}

}  // namespace corvane::ui
