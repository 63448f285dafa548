#pragma once
// The outcome of writing a workbook: the writers report it rather than throw.

#include <string>

namespace corvane {

struct WorkbookResult {
    bool ok = false;
    std::string error;  // short reason when !ok
    int code = 0;       // the system's error number when the system gave the reason
};

}  // namespace corvane
