#include "session/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>

namespace corvane {

namespace fs = std::filesystem;

namespace {

fs::path place_of(const fs::path& folder) { return folder.has_filename() ? folder : folder.parent_path(); }

// The holder's process id as it wrote it into the lock file, which it does
// just after locking it (waited for a little); 0 when not known.
long holder_of(int fd) {
    for (int tries = 0; tries < 50; ++tries) {
        char text[32] = {};
        const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
        long pid = 0;
        if (n > 0 && text[n - 1] == '\n') std::from_chars(text, text + n, pid);
        if (pid > 0) return pid;
        ::usleep(1000);
    }
    return 0;
}

}  // namespace

fs::path folder_lock_file(const fs::path& folder) {
    const fs::path place = place_of(folder);
    std::string name = place.filename().string();
    name.insert(name.begin(), '.');
    name += ".lock";
    return place.parent_path() / name;
}

FolderLock::FolderLock(FolderLock&& other) noexcept : folder_(std::move(other.folder_)), fd_(other.fd_) {
    other.fd_ = -1;
    other.folder_.clear();
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        release();
        folder_ = std::move(other.folder_);
        fd_ = other.fd_;
        other.fd_ = -1;
        other.folder_.clear();
    }
    return *this;
}

void FolderLock::release() {
    if (fd_ < 0) return;
    // Removed while still locked, so that no one locks it meanwhile; a taker
    // that opened it before sees it gone and opens a new one.
    ::unlink(folder_lock_file(folder_).c_str());
    ::close(fd_);
    fd_ = -1;
}

FolderLock::~FolderLock() { release(); }

bool FolderLock::holds(const fs::path& folder) const { return !folder_.empty() && folder_ == place_of(folder); }

std::variant<FolderLock, FolderInUse> FolderLock::take(const fs::path& folder) {
    const fs::path place = place_of(folder);
    const fs::path lock_file = folder_lock_file(place);
    std::error_code ec;
    fs::create_directories(lock_file.parent_path(), ec);
    // Never through a link: the lock file is ours, at its own place.
    int fd = -1;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Never through a link: the lock file is ours, at its own place.
        fd = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) return FolderLock();
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int code = errno;
            const long holder = code == EWOULDBLOCK ? holder_of(fd) : 0;
            ::close(fd);
            if (code == EWOULDBLOCK) return FolderInUse{folder.string(), holder};
            return FolderLock();  // a file system without locks: nothing to hold
        }
        // Locked: still the file at the lock file's place, not one its holder removed meanwhile?
        struct stat opened {
        }, at_place{};
        if (::fstat(fd, &opened) == 0 && ::lstat(lock_file.c_str(), &at_place) == 0 &&
            opened.st_dev == at_place.st_dev && opened.st_ino == at_place.st_ino)
            break;
        ::close(fd);
        fd = -1;
    }
    if (fd < 0) return FolderLock();
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
        // The holder's id is only told to others; the lock holds without it.
    }
    return FolderLock(place, fd);
}

void clear_stale_locks(const fs::path& results) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(results, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() < 7 || name.front() != '.' || !name.ends_with(".lock")) continue;
        if (!fs::is_regular_file(entry.symlink_status(ec))) continue;
        const int fd = ::open(entry.path().c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        // Held while it is removed: a taker that opened it meanwhile finds it gone and opens a new one.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(entry.path().c_str());
        ::close(fd);
    }
}

std::string folder_in_use_line(const FolderInUse& in_use, const std::string& what) {
    std::string line = what + " \"" + in_use.folder + "\" is in use by another session";
    if (in_use.holder > 0) line += " (process " + std::to_string(in_use.holder) + ")";
    return line + "; only one writes into a folder at a time";
}

}  // namespace corvane
