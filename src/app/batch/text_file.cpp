#include "batch/text_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace corvane::batch {

namespace {

namespace fs = std::filesystem;

std::string write_directly(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (f) f << text;
    if (f) f.close();
    // Closing comes before this test because buffered text may fail only when it is flushed. errno
    // can still be 0 then, and EIO supplies a reason, since an empty return means success.
    if (!f) return std::strerror(errno ? errno : EIO);
    return {};
}

// The file a path names once its links are followed, also when the last
// link points to a file not made yet.
fs::path link_target(fs::path p, std::error_code& ec) {
    std::error_code missing;  // a path that names nothing yet is no link
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(p, missing)); ++hops) {
        const fs::path to = fs::read_symlink(p, ec);
        if (ec) return {};
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return p;
}

}  // namespace

bool replaceable_file(const std::string& path) {
    std::error_code ec;
    // status follows links, so a link to a missing file counts as not found and thus replaceable.
    // A path whose status cannot be read is not.
    const fs::file_status status = fs::status(path, ec);
    return status.type() == fs::file_type::not_found || fs::is_regular_file(status);
}

std::string write_text_file(const std::string& path, const std::string& text) {
    if (!replaceable_file(path)) return write_directly(path, text);
    std::error_code ec;
    const fs::path target = link_target(path, ec);
    if (ec) return ec.message();
    const std::string temp = target.string() + "." + std::to_string(::getpid()) + ".tmp";
    if (std::string e = write_directly(temp, text); !e.empty()) {
        std::remove(temp.c_str());
        return e;
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        const std::string e = std::strerror(errno);
        std::remove(temp.c_str());
        return e;
    }
    return {};
}

OptionResult<std::string> read_text_file(const std::string& path, std::size_t limit) {
    std::error_code ec;
    if (fs::is_directory(fs::status(path, ec))) return OptionError{"\"" + path + "\" is a folder"};
    std::ifstream in(path, std::ios::binary);
    if (!in) return OptionError{"cannot read \"" + path + "\""};
    // Read in blocks, so that a pipe or a file that keeps growing is cut off
    // one block past the limit.
    std::string text;
    char block[1 << 16];
    // A text of exactly limit bytes passes: the loop goes on until the end of the file shows.
    while (in && text.size() <= limit) {
        in.read(block, sizeof block);
        text.append(block, static_cast<std::size_t>(in.gcount()));
    }
    // Reaching the end sets the fail bit as well, so only bad tells a real read error.
    if (in.bad()) return OptionError{"cannot read \"" + path + "\""};
    if (text.size() > limit) return OptionError{"\"" + path + "\" is larger than " + std::to_string(limit) + " bytes"};
    return text;
}

}  // namespace corvane::batch
