#pragma once
// A small file system of a test's own, for filling a disk: a memory file
// system (tmpfs) of a given size mounted on a scratch folder, and a filler
// file that leaves a given number of bytes free. Mounting needs the right to
// mount: root has it; any other user gets it in a user and mount namespace
// of the test process's own (where the system lets users make one), which
// no other process sees. A test that has neither is skipped.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "scratch_folder.h"

namespace corvane::testing_files {

namespace small_disk_detail {

inline bool write_file(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

// Moves this (single-threaded) process into a user namespace in which it
// keeps its own user and group and may mount, and a mount namespace of its
// own; 0, or the errno of the step that failed.
inline int own_mount_namespace() {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return errno;
    if (!write_file("/proc/self/setgroups", "deny") ||
        !write_file("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
        !write_file("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1"))
        return errno;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return errno;
    return 0;
}

}  // namespace small_disk_detail

class SmallDisk {
public:
    // `bytes` rounded up to whole pages.
    SmallDisk(const std::string& stem, std::size_t bytes) : scratch_(stem) {
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
        const auto mount_disk = [&] {
            return ::mount("tmpfs", scratch_.path().c_str(), "tmpfs", 0, options.c_str()) == 0 ? 0 : errno;
        };
        int error = mount_disk();
        if (error == EPERM) {
            // No right to mount here: a namespace of our own gives it.
            const int entered = small_disk_detail::own_mount_namespace();
            error = entered == 0 ? mount_disk() : entered;
        }
        mounted_ = error == 0;
        if (!mounted_) why_not_ = std::strerror(error);
        if (error == EINVAL) why_not_ += " (a process with threads cannot have a namespace of its own)";
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(scratch_.path().c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why_not_mounted() const { return why_not_; }
    const fs::path& path() const { return scratch_.path(); }

    std::size_t free_bytes() const {
        struct statvfs s {};
        if (::statvfs(path().c_str(), &s) != 0) return 0;
        return static_cast<std::size_t>(s.f_bavail) * s.f_frsize;
    }

    // Removes everything on the disk, then fills it to leave `free` bytes
    // (rounded down to whole pages) for what follows.
    void leave_free(std::size_t free) {
        for (const auto& entry : fs::directory_iterator(path())) fs::remove_all(entry.path());
        const std::size_t all = free_bytes();
        if (free >= all) return;
        std::ofstream filler(path() / ".filler", std::ios::binary);
        const std::string block(all - free, 'f');
        filler.write(block.data(), static_cast<std::streamsize>(block.size()));
    }

private:
    ScratchFolder scratch_;
    bool mounted_ = false;
    std::string why_not_;
};

}  // namespace corvane::testing_files
