#pragma once
// What saving a run's files left: which kinds were saved, the information
// line the front end shows afterwards (saved_files_line in the core's page
// texts) and, for each kind not saved, why.

#include <string>

#include "texts/page_texts.h"

namespace corvane {

struct SaveOutcome {
    bool images_saved = false;
    bool workbook_saved = false;
    std::string info;            // the information line at the end of the run
    bool info_warns = false;     // the line tells of a file not saved
    std::string images_error;    // why the figures were not saved
    std::string workbook_error;  // why the workbook was not saved
    std::string series_error;    // why the series file was not saved; empty when it was
    std::string folder_error;    // why the run's new results folder is not at its place; empty when it is
    std::string detail;          // every reason, one line each, for the console
    UnsavedFiles unsaved;        // each kind not saved: its file and the system's reason

    bool series_saved() const { return series_error.empty(); }
};

}  // namespace corvane
