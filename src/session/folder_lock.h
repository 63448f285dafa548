#pragma once
// One writer at a time for a results folder. A session (the window's or the
// batch program's) or a study holds an advisory lock on a hidden lock file
// beside its folder, from settling the folder to its last save; a second one
// asking for the same folder is refused at once, told which process holds
// it. The lock goes with the holder: closed by the program's end, a kill
// among them, so a stale lock never stops a later session. The lock file is
// removed when the lock is let go (a killed holder's stays, unlocked, and is
// taken by the next).

#include <filesystem>
#include <string>
#include <variant>

namespace corvane {

// The lock file of a results folder: ".NAME.lock" beside it.
std::filesystem::path folder_lock_file(const std::filesystem::path& folder);

// Another process holds the folder.
struct FolderInUse {
    std::string folder;
    long holder = 0;  // its process id, 0 when not known
};

class FolderLock {
public:
    FolderLock() = default;
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    // Locks `folder` (it may end in a separator; the folder itself need not
    // exist, its parents are made) for this process. Refused while another
    // holds it. A lock file that cannot be made (a base that cannot be
    // written) gives a lock that holds nothing: the folder's own writing
    // then fails and tells why.
    static std::variant<FolderLock, FolderInUse> take(const std::filesystem::path& folder);

    // The folder locked; empty for a lock that holds nothing.
    const std::filesystem::path& folder() const { return folder_; }
    bool holds(const std::filesystem::path& folder) const;

private:
    void release();
    FolderLock(std::filesystem::path folder, int fd) : folder_(std::move(folder)), fd_(fd) {}
    std::filesystem::path folder_;
    int fd_ = -1;
};

// Removes the lock files in `results` (a base's "Results" folder) that no
// one holds: those killed holders left. Only ".NAME.lock" files themselves,
// never a link.
void clear_stale_locks(const std::filesystem::path& results);

// "the results folder \"...\" is in use by another session (process 1234)":
// the line a refusal gives, `what` naming the folder's kind.
std::string folder_in_use_line(const FolderInUse& in_use, const std::string& what);

}  // namespace corvane
