#include "runs/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace corvane {

namespace fs = std::filesystem;

namespace {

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

// Reserves a new, hidden file name beside `target`; why not, or none.
WriteOutcome reserve_temp(const fs::path& target, std::string& temp) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = target.filename().string();
        name.insert(name.begin(), '.');
        name += '.';
        name += std::to_string(::getpid());
        name += '.';
        name += std::to_string(counter++);
        name += ".tmp";
        temp = (target.parent_path() / name).string();
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (errno != EEXIST) return WriteError{std::strerror(errno)};
    }
    return WriteError{"no free temporary name beside it"};
}

}  // namespace

WriteOutcome write_file_whole(const std::string& path,
                              const std::function<WriteOutcome(const std::string& temp)>& write) {
    std::error_code ec;
    const fs::path target = link_target(path, ec);
    if (ec) return WriteError{ec.message()};
    if (fs::is_directory(target, ec)) return WriteError{"a folder has that name"};
    std::string temp;
    if (WriteOutcome no_temp = reserve_temp(target, temp)) return no_temp;
    WriteOutcome error = write(temp);
    if (!error && std::rename(temp.c_str(), target.c_str()) != 0) error = WriteError{std::strerror(errno)};
    if (error) std::remove(temp.c_str());
    return error;
}

WriteOutcome write_text_whole(const std::string& path, const std::string& text) {
    return write_file_whole(path, [&text](const std::string& temp) -> WriteOutcome {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        errno = 0;
        if (f) f << text;
        if (f) f.close();
        if (!f) return WriteError{std::strerror(errno ? errno : EIO)};
        return std::nullopt;
    });
}

}  // namespace corvane
