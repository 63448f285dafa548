/*
 * Table-driven checks of how the interface derives its scaling, fonts and folders from values
 * passed in: monitor widths, an executable's folder, and a program and a documents folder. Since
 * these are arguments, the cases need no particular screen or installation. Two tests touch state
 * beyond the call: one replaces the application-wide font and puts it back, the other works in
 * temporary folders that go away when it ends.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ui/display.h"

using namespace corvane::ui;

TEST(DisplayScaling, WidestMonitorPicksTheRow) {
    // The widths sit on both sides of each limit: 1920 gives 1.35 but 1919 gives 1.125, and 1600
    // gives 1.125 but 1599 gives 0.945. 1366 and 1920 come in both orders, so the position of a
    // monitor in the list cannot matter.
    const struct {
        QList<int> widths;
        double scaling_factor;
        int entry_widget_width;
    } cases[] = {
        {{2560}, 1.35, 32},
        {{1920}, 1.35, 32},
        {{1366, 1920}, 1.35, 32},
        {{1920, 1366}, 1.35, 32},
        {{1919}, 1.125, 30},
        {{1600}, 1.125, 30},
        {{1599}, 0.945, 30},
        {{1440}, 0.945, 30},
        {{1366}, 0.945, 30},
        {{1365}, 0.945, 30},
        {{1280}, 0.945, 30},
        // No row for these: the smallest scaling the table knows.
        {{1024}, 0.945, 30},
        {{}, 0.945, 30},
    };
    for (const auto& c : cases) {
        const DisplayScaling d = display_scaling_for_width(widest_width(c.widths));
        // front() needs a non-empty list, so the case without monitors is traced as -1.
        SCOPED_TRACE(c.widths.isEmpty() ? -1 : c.widths.front());
        EXPECT_NEAR(d.scaling_factor, c.scaling_factor, 1e-12);
        EXPECT_EQ(d.entry_widget_width, c.entry_widget_width);
        EXPECT_EQ(d.picture_scaling_factor, 1.0);
    }
}

TEST(DisplayScaling, FontSizesFollowThePixelsPerPoint) {
    // apply_font_scaling changes the font of the whole application, so without this copy later
    // tests in the process would start from the last case's size.
    const QFont saved_font = QApplication::font();
    const struct {
        double scaling;
        // Points times the factor, to the nearest pixel: 10 * 1.35 = 13.5 gives 14, 11.25 gives 11
        // and 9.45 gives 9.
        int pixels_for_10pt;
    } cases[] = {{1.35, 14}, {1.125, 11}, {0.945, 9}};
    for (const auto& c : cases) {
        DisplayScaling d;
        d.scaling_factor = c.scaling;
        EXPECT_EQ(scaled_font(d, "Arial", 10).pixelSize(), c.pixels_for_10pt);
        EXPECT_TRUE(scaled_font(d, "Arial", 10, true).italic());
        apply_font_scaling(d, 10);
        EXPECT_EQ(QFontInfo(QApplication::font()).pixelSize(), c.pixels_for_10pt);
    }
    QApplication::setFont(saved_font);
}

TEST(AppPaths, BasePathAndAssetFolder) {
    // A path is cut before its first "Corvane.app", even when a second one follows, and keeps the
    // slash; without a bundle it comes back unchanged, with no slash added.
    const struct {
        const char* executable_dir;
        const char* base_path;
        const char* asset_folder;
    } cases[] = {
        {"/Users/a/Apps/Corvane.app/Contents/MacOS", "/Users/a/Apps/",
         "/Users/a/Apps/Corvane.app/Contents/MacOS/assets/"},
        {"/opt/sim/bin", "/opt/sim/bin", "/opt/sim/bin/assets/"},
        {"/a/Corvane.app/b/Corvane.app/c", "/a/", "/a/Corvane.app/b/Corvane.app/c/assets/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base_path_for(c.executable_dir), c.base_path);
        EXPECT_EQ(asset_folder_for(c.executable_dir), c.asset_folder);
    }
}

// Results go beside the program while a file can be made there; on a lab
// machine whose program folder cannot be written they go to the documents
// folder, and the page is told so.
TEST(AppPaths, ResultsBaseFallsBackToTheDocumentsFolder) {
    QTemporaryDir program, documents;
    ASSERT_TRUE(program.isValid() && documents.isValid());
    // No file can be made inside a folder that does not exist or inside a plain file, whatever
    // rights the user running the test has.
    const QString missing = program.filePath("no such folder");
    const QString file = program.filePath("a file");
    QFile(file).open(QIODevice::WriteOnly);

    const ResultsBase beside = results_base_for(program.path(), documents.path());
    EXPECT_EQ(beside.path, program.path());
    EXPECT_TRUE(beside.note.isEmpty());
    // No probe file is left behind.
    EXPECT_EQ(QDir(program.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"a file"});

    for (const QString& unwritable : {missing, file}) {
        SCOPED_TRACE(unwritable.toStdString());
        const ResultsBase elsewhere = results_base_for(unwritable, documents.path());
        EXPECT_EQ(elsewhere.path, documents.path());
        EXPECT_EQ(elsewhere.note, "Results are saved under " + QDir::toNativeSeparators(documents.path()) +
                                      " (the program's folder cannot be written).");
    }
    EXPECT_TRUE(is_writable_folder(program.path()));
    EXPECT_FALSE(is_writable_folder(missing));
    EXPECT_FALSE(is_writable_folder(file));
}
