#include "runs/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace corvane {

namespace fs = std::filesystem;

namespace {

WriteError system_error(int code) { return WriteError{std::strerror(code), code}; }

// A new, hidden file beside `target`, open for writing: its name in `temp`
// and its descriptor in `fd`; why not, or none.
WriteOutcome reserve_temp(const fs::path& target, std::string& temp, int& fd) {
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
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return std::nullopt;
        if (errno != EEXIST) return system_error(errno);
    }
    return WriteError{"no free temporary name beside it", EEXIST};
}

// Every byte written (a short write goes on where it stopped), flushed to
// the disk and the file closed; the first failure, or none.
WriteOutcome write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int code = n < 0 ? errno : ENOSPC;  // no progress: nothing more fits
            ::close(fd);
            return system_error(code);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::fsync(fd) != 0 && errno != EINVAL) {  // EINVAL: a file system that keeps nothing to flush
        const int code = errno;
        ::close(fd);
        return system_error(code);
    }
    if (::close(fd) != 0 && errno != EINTR) return system_error(errno);
    return std::nullopt;
}

// The rename itself is on the disk once the folder is flushed.
WriteOutcome flush_folder(const fs::path& folder) {
    const std::string name = folder.empty() ? std::string(".") : folder.string();
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;  // a folder that cannot be opened for reading is still written
    const int flushed = ::fsync(fd);
    const int code = errno;
    ::close(fd);
    if (flushed != 0 && code != EINVAL && code != EBADF) return system_error(code);
    return std::nullopt;
}

}  // namespace

fs::path file_behind_links(const fs::path& path, std::error_code& ec) {
    fs::path p = path;
    std::error_code missing;  // a path that names nothing yet is no link
    for (int hops = 0; fs::is_symlink(fs::symlink_status(p, missing)); ++hops) {
        if (hops == 40) {
            ec = std::make_error_code(std::errc::too_many_symbolic_link_levels);
            return {};
        }
        const fs::path to = fs::read_symlink(p, ec);
        if (ec) return {};
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return p;
}

WriteOutcome write_file_whole(const std::string& path, std::string_view bytes) {
    std::error_code ec;
    const fs::path target = file_behind_links(path, ec);
    if (ec) return WriteError{ec.message(), ec.value()};
    if (fs::is_directory(target, ec)) return WriteError{"a folder has that name", EISDIR};
    std::string temp;
    int fd = -1;
    if (WriteOutcome no_temp = reserve_temp(target, temp, fd)) return no_temp;
    WriteOutcome error = write_all(fd, bytes);
    if (!error && std::rename(temp.c_str(), target.c_str()) != 0) error = system_error(errno);
    if (error) {
        std::remove(temp.c_str());
        return error;
    }
    return flush_folder(target.parent_path());
}

}  // namespace corvane
