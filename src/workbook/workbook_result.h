#pragma once
// The outcome of writing a workbook: the writers report it rather than throw.

#include <string>

namespace corvane {

struct WorkbookResult {
  bool ok = false;
  std::string error;  // short reason when !ok
};

}  // namespace corvane
