#pragma once
// A small file system of a test's own, for filling a disk: a memory file
// system (tmpfs) of a given size mounted on a scratch folder, and a filler
// file that leaves a given number of bytes free. Mounting needs the right to
// mount (root, as on the build machine); a test without it is skipped.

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

class SmallDisk {
public:
    // `bytes` rounded up to whole pages.
    SmallDisk(const std::string& stem, std::size_t bytes) : scratch_(stem) {
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
        mounted_ = ::mount("tmpfs", scratch_.path().c_str(), "tmpfs", 0, options.c_str()) == 0;
        if (!mounted_) why_not_ = std::strerror(errno);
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
