#pragma once
// Display values and program paths, fixed once at start before any window
// exists: the toolkit scaling (pixels per point) and entry width derived from
// the widest monitor, the base path for results and the asset folder.

#include <optional>

#include <QFont>
#include <QList>
#include <QString>

namespace corvane::ui {

struct DisplayScaling {
    double scaling_factor = 1.35;         // pixels per typographic point
    int entry_widget_width = 32;          // characters, entries and system selector
    double picture_scaling_factor = 1.0;  // column diagram sizes and coordinates
};

// One row of the resolution table for monitors narrower than 1920 pixels.
struct ResolutionRow {
    int key;                           // monitor width, pixels
    double scaling_adjustment_factor;  // multiplies the start scaling_factor
    int entry_widget_width;
};

// The rows keyed 1280, 1366 and 1600.
const QList<ResolutionRow>& resolution_options_dict();

// Display values for the widest monitor width. 1920 or more keeps the start
// values; narrower widths take the row with the largest key not above the
// width. Narrower than 1280, or no monitor at all (nullopt), takes the 1280
// row: the smallest scaling the table knows.
DisplayScaling display_scaling_for_width(std::optional<int> widest_width);

// The largest of the widths, nullopt for an empty list.
std::optional<int> widest_width(const QList<int>& widths);

// The widths of the connected screens in device-independent pixels, the unit
// in which the window is laid out.
QList<int> screen_widths();

// Base path for results from the folder of the running executable: the text
// before the first "Corvane.app" (separator kept) inside an application
// bundle, the folder itself otherwise.
QString base_path_for(const QString& executable_dir);

// Whether a file can be made in the folder (tried, and removed again).
bool is_writable_folder(const QString& folder);

// Where the results folders go, and what the page says of it once.
struct ResultsBase {
    QString path;
    QString note;  // empty when the results go beside the program
};

// The program's base path while it can be written, else the documents
// folder, with a note naming it.
ResultsBase results_base_for(const QString& program_base, const QString& documents);

// The absolute asset folder inside the executable's folder, with a trailing
// separator.
QString asset_folder_for(const QString& executable_dir);

// The display values and paths the program runs with, measured once at start
// (measure_display) and owned by the application window, which hands them to
// its pages. Default-constructed: the start scaling of a wide screen, no base
// path and no asset folder.
struct AppDisplay {
    DisplayScaling scaling;
    QString main_path;     // base path for results
    QString base_note;     // said once on the page when the results go elsewhere than beside the program
    QString asset_folder;  // ends with '/'

    // Path of a file in the asset folder.
    QString asset_path(const QString& file_name) const { return asset_folder + file_name; }
};

// Measures the screens of the running QGuiApplication and the executable's
// folder (symbolic links resolved); the results go beside the program, or to
// the user's documents folder where the program's folder cannot be written.
AppDisplay measure_display();

// A font of the given family and size in points at the display scaling: its
// pixel size is the point size times scaling_factor, rounded.
QFont scaled_font(const DisplayScaling& scaling, const QString& family, double points, bool italic = false);

// Whole pixels for a size in points at the display scaling.
int points_to_pixels(const DisplayScaling& scaling, double points);

// Sets the application's default font: the platform's family at
// default_points, sized by the display scaling.
void apply_font_scaling(const DisplayScaling& scaling, double default_points = 10.0);

}  // namespace corvane::ui
