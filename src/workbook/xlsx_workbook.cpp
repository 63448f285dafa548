#include "workbook/xlsx_workbook.h"

#include <fcntl.h>
#include <locale.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "workbook/xlsx_package.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using xlsx_detail::check_cells;

// libxlsxwriter formats numbers with the C library, which follows the
// thread's locale; a decimal comma would corrupt the file. The C locale is
// used for this thread while the workbook is written.
class CNumericLocale {
 public:
  CNumericLocale() : c_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))) {
    if (c_) previous_ = uselocale(c_);
  }
  ~CNumericLocale() {
    if (c_) {
      uselocale(previous_);
      freelocale(c_);
    }
  }
  CNumericLocale(const CNumericLocale&) = delete;
  CNumericLocale& operator=(const CNumericLocale&) = delete;

 private:
  locale_t c_;
  locale_t previous_ = nullptr;
};

// libxlsxwriter writes 16 significant digits, which does not bring back
// every double.
bool survives_16_digits(double value) {
  char buf[40];
  const int n = std::snprintf(buf, sizeof buf, "%.16G", value);
  double back = 0;
  std::from_chars(buf, buf + n, back);
  return back == value;
}

std::string system_error(int err) { return std::strerror(err); }

// A workbook is replaced by renaming a new file over it. Through a link that
// would replace the link itself and leave its target stale, so the file the
// link points to is written instead (its replacement is built beside it).
std::string file_behind_links(const std::string& path) {
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
  const fs::path target = fs::canonical(path, ec);
  return ec ? path : target.string();  // a dangling link is replaced like a file
}

// Reserves an unused file name next to `path` for building its replacement.
std::string reserve_temp(const std::string& path, std::string& temp) {
  static std::atomic<unsigned> counter{0};
  const fs::path target(path);
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".%ld.%u.tmp", static_cast<long>(getpid()), counter++);
    std::string name = target.filename().string();
    name.insert(name.begin(), '.');
    name += suffix;
    temp = (target.parent_path() / name).string();
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return {};
    }
    if (errno != EEXIST) {
      const std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
      return "cannot write in " + folder + ": " + system_error(errno);
    }
  }
  return "cannot find a free temporary name next to " + path;
}

WorkbookResult write_new(const std::string& path, const std::string& sheet, const std::vector<Cell>& cells) {
  if (auto e = check_cells(cells); !e.empty()) return {false, e};
  if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) {
    return {false, "cannot replace " + path + ": " + system_error(errno)};
  }
  std::string temp;
  if (auto e = reserve_temp(path, temp); !e.empty()) return {false, e};
  const auto fail = [&temp](std::string msg) {
    std::remove(temp.c_str());
    return WorkbookResult{false, std::move(msg)};
  };

  std::vector<Cell> beyond_16_digits;
  {
    CNumericLocale c_locale;
    lxw_workbook* book = workbook_new(temp.c_str());
    if (!book) return fail("cannot start a workbook");
    const lxw_error name_error = workbook_validate_sheet_name(book, sheet.c_str());
    lxw_worksheet* ws = name_error == LXW_NO_ERROR ? workbook_add_worksheet(book, sheet.c_str()) : nullptr;
    lxw_format* heading = workbook_add_format(book);
    format_set_bold(heading);
    format_set_border(heading, LXW_BORDER_THIN);

    lxw_error err = ws ? LXW_NO_ERROR : LXW_ERROR_PARAMETER_VALIDATION;
    for (std::size_t i = 0; i < cells.size() && err == LXW_NO_ERROR; ++i) {
      const Cell& c = cells[i];
      const auto row = static_cast<lxw_row_t>(c.row);
      const auto col = static_cast<lxw_col_t>(c.col);
      lxw_format* format = c.heading ? heading : nullptr;
      if (c.value.is_number()) {
        err = worksheet_write_number(ws, row, col, c.value.number(), format);
        if (!survives_16_digits(c.value.number())) beyond_16_digits.push_back(c);
      } else {
        const std::string text = xlsx_detail::encode_control_characters(c.value.text());
        err = worksheet_write_string(ws, row, col, text.c_str(), format);
      }
    }
    const lxw_error closed = workbook_close(book);
    if (name_error != LXW_NO_ERROR) return fail("bad sheet name \"" + sheet + "\": " + lxw_strerror(name_error));
    if (!ws) return fail("cannot add a sheet named \"" + sheet + "\"");
    if (err != LXW_NO_ERROR) return fail(std::string("cannot write a cell: ") + lxw_strerror(err));
    if (closed != LXW_NO_ERROR) return fail("cannot write " + path + ": " + lxw_strerror(closed));
  }

  // Numbers that need all 17 digits are written again at full precision.
  if (!beyond_16_digits.empty()) {
    WorkbookResult r = xlsx_detail::patch_package(temp, sheet, beyond_16_digits);
    if (!r.ok) return fail(r.error);
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    return fail("cannot replace " + path + ": " + system_error(errno));
  }
  return {true, {}};
}

WorkbookResult add_to_existing(const std::string& path, const std::string& sheet,
                               const std::vector<Cell>& cells) {
  if (auto e = check_cells(cells); !e.empty()) return {false, e};
  if (::access(path.c_str(), F_OK) != 0) return {false, "cannot open " + path + ": " + system_error(errno)};
  std::error_code ec;
  if (fs::is_directory(path, ec)) return {false, "cannot open " + path + ": it is a folder, not a workbook"};
  // The package is rebuilt beside the file and renamed over it, which the
  // file's own permissions would not stop; a read-only workbook stays as is.
  if (::access(path.c_str(), W_OK) != 0) return {false, "cannot write " + path + ": " + system_error(errno)};
  return xlsx_detail::patch_package(path, sheet, cells);
}

}  // namespace

WorkbookResult create_workbook(const std::string& path, const std::string& sheet, const std::vector<Cell>& cells) {
  try {
    return write_new(file_behind_links(path), sheet, cells);
  } catch (const std::exception& e) {
    return {false, std::string("cannot create the workbook: ") + e.what()};
  }
}

WorkbookResult extend_workbook(const std::string& path, const std::string& sheet, const std::vector<Cell>& cells) {
  try {
    return add_to_existing(file_behind_links(path), sheet, cells);
  } catch (const std::exception& e) {
    return {false, std::string("cannot extend the workbook: ") + e.what()};
  }
}

}  // namespace corvane
