#include "workbook/xlsx_workbook.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <locale.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "runs/whole_file.h"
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

// A file in memory that the workbook library can write by name, so that the
// workbook is made whole in memory and then written by the whole-file
// writer, which checks every byte.
class MemoryFile {
public:
    MemoryFile() : fd_(::memfd_create("workbook", MFD_CLOEXEC)) {}
    ~MemoryFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    bool made() const { return fd_ >= 0; }
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }
    // What was written into it; false when it cannot be read back.
    bool bytes(std::string& out) const {
        out.clear();
        char block[1 << 16];
        for (off_t at = 0;;) {
            const ssize_t n = ::pread(fd_, block, sizeof block, at);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return false;
            if (n == 0) return true;
            out.append(block, static_cast<std::size_t>(n));
            at += n;
        }
    }

private:
    int fd_;
};

// The bytes of the file at `path`, or why not (with the system's error number).
WorkbookResult read_whole(const std::string& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {false, "cannot open " + path + ": " + system_error(errno), errno};
    out.clear();
    char block[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int code = errno;
            ::close(fd);
            return {false, "cannot read " + path + ": " + system_error(code), code};
        }
        if (n == 0) break;
        out.append(block, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return {true, {}};
}

// The finished package written at `path` whole, or why not.
WorkbookResult write_package(const std::string& path, const std::string& package) {
    if (WriteOutcome e = write_file_whole(path, package))
        return {false, "cannot write " + path + ": " + e->why, e->code};
    return {true, {}};
}

WorkbookResult write_new(const std::string& path, const std::string& sheet, const std::vector<Cell>& cells) {
    if (auto e = check_cells(cells); !e.empty()) return {false, e};
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) {
        return {false, "cannot replace " + path + ": " + system_error(errno), errno};
    }
    MemoryFile memory;
    if (!memory.made()) return {false, "cannot start a workbook: " + system_error(errno), errno};

    std::vector<Cell> beyond_16_digits;
    {
        CNumericLocale c_locale;
        lxw_workbook* book = workbook_new(memory.path().c_str());
        if (!book) return {false, "cannot start a workbook"};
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
        if (name_error != LXW_NO_ERROR) return {false, "bad sheet name \"" + sheet + "\": " + lxw_strerror(name_error)};
        if (!ws) return {false, "cannot add a sheet named \"" + sheet + "\""};
        if (err != LXW_NO_ERROR) return {false, std::string("cannot write a cell: ") + lxw_strerror(err)};
        if (closed != LXW_NO_ERROR) return {false, "cannot write " + path + ": " + lxw_strerror(closed)};
    }
    std::string package;
    if (!memory.bytes(package)) return {false, "cannot write " + path + ": " + system_error(errno), errno};

    // Numbers that need all 17 digits are written again at full precision.
    if (!beyond_16_digits.empty()) {
        WorkbookResult r = xlsx_detail::patch_package(package, path, sheet, beyond_16_digits);
        if (!r.ok) return r;
    }
    return write_package(path, package);
}

WorkbookResult add_to_existing(const std::string& path, const std::string& sheet, const std::vector<Cell>& cells) {
    if (auto e = check_cells(cells); !e.empty()) return {false, e};
    if (::access(path.c_str(), F_OK) != 0) return {false, "cannot open " + path + ": " + system_error(errno), errno};
    std::error_code ec;
    if (fs::is_directory(path, ec)) return {false, "cannot open " + path + ": it is a folder, not a workbook", EISDIR};
    // The package is rebuilt beside the file and renamed over it, which the
    // file's own permissions would not stop; a read-only workbook stays as is.
    if (::access(path.c_str(), W_OK) != 0) return {false, "cannot write " + path + ": " + system_error(errno), errno};
    std::string package;
    if (WorkbookResult read = read_whole(path, package); !read.ok) return read;
    if (WorkbookResult patched = xlsx_detail::patch_package(package, path, sheet, cells); !patched.ok) return patched;
    return write_package(path, package);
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
