#pragma once
// What saving a run's files left: which kinds were saved, the information
// line the front end shows afterwards and, for each kind not saved, why.
//
// The information line: the workbook's message when the workbook was not
// saved; else the series file's message when that file was not saved; else
// the run summary (which also replaces the figures' message).

#include <string>

namespace corvane {

struct SaveOutcome {
    bool images_saved = false;
    bool workbook_saved = false;
    std::string info;            // the information line at the end of the run
    bool info_yellow = false;    // shown on yellow (a save failed) or white
    std::string images_error;    // why the figures were not saved
    std::string workbook_error;  // why the workbook was not saved
    std::string series_error;    // why the series file was not saved; empty when it was
    std::string folder_error;    // why the run's new results folder is not at its place; empty when it is
    std::string detail;          // every reason, one line each, for the console

    bool series_saved() const { return series_error.empty(); }
};

}  // namespace corvane
