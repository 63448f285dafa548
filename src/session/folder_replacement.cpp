#include "session/folder_replacement.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <regex>
#include <vector>

namespace corvane {

namespace fs = std::filesystem;

namespace {

// Linux renames a folder into a free place, or swaps two folders, in one
// step; elsewhere (the browser edition's C library among them) these say
// "not supported" and the callers fall back to plain renames.
#if defined(RENAME_NOREPLACE) && defined(RENAME_EXCHANGE)
int rename_into_free_place(const char* from, const char* to) {
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}
int exchange_folders(const char* a, const char* b) { return ::renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE); }
#else
int rename_into_free_place(const char*, const char*) {
    errno = ENOSYS;
    return -1;
}
int exchange_folders(const char*, const char*) {
    errno = ENOSYS;
    return -1;
}
#endif

// The folder's own name, without a separator after it: a path ending in one
// would name the target of a link there.
fs::path place_of(const fs::path& folder) { return folder.has_filename() ? folder : folder.parent_path(); }

std::string in_quotes(const fs::path& path) {
    std::string quoted = path.string();
    quoted.insert(quoted.begin(), '"');
    quoted.push_back('"');
    return quoted;
}

WriteError system_error(int err) { return WriteError{std::strerror(err)}; }

// Moves the old folder aside, the new one in, and removes the old one: for
// file systems that cannot exchange two names in one step.
WriteOutcome swap_by_renames(const fs::path& staging, const fs::path& place) {
    fs::path aside = staging;
    aside += ".old";
    if (std::rename(place.c_str(), aside.c_str()) != 0) return system_error(errno);
    if (std::rename(staging.c_str(), place.c_str()) != 0) {
        const int err = errno;
        std::rename(aside.c_str(), place.c_str());  // the old folder back in its place
        return system_error(err);
    }
    std::error_code ec;
    fs::remove_all(aside, ec);
    return std::nullopt;
}

}  // namespace

FolderPlace folder_place(const fs::path& folder) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(place_of(folder), ec);
    if (fs::is_symlink(status)) return FolderPlace::link;
    if (fs::is_directory(status)) return FolderPlace::folder;
    if (status.type() == fs::file_type::not_found || status.type() == fs::file_type::none) return FolderPlace::free;
    return FolderPlace::other;
}

StagingFolder make_staging_folder(const fs::path& folder) {
    static std::atomic<unsigned> counter{0};
    const fs::path place = place_of(folder);
    std::error_code ec;
    fs::create_directories(place.parent_path(), ec);
    if (ec) return {{}, "cannot create " + in_quotes(place.parent_path()) + ": " + ec.message()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = place.filename().string();
        name.insert(name.begin(), '.');
        name += ".new-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        const fs::path staging = place.parent_path() / name;
        if (fs::create_directory(staging, ec)) return {staging, {}};
        if (ec) return {{}, "cannot create a folder in " + in_quotes(place.parent_path()) + ": " + ec.message()};
    }
    return {{}, "cannot find a free name beside " + in_quotes(place)};
}

WriteOutcome put_in_place(const fs::path& staging, const fs::path& folder, bool may_replace) {
    const fs::path place = place_of(folder);
    const WriteError came_meanwhile{"a folder has come into " + in_quotes(place) + " meanwhile; it is not replaced",
                                    EEXIST};
    switch (folder_place(place)) {
        case FolderPlace::free:
            if (rename_into_free_place(staging.c_str(), place.c_str()) == 0) return std::nullopt;
            if (errno == EEXIST || errno == ENOTEMPTY) return came_meanwhile;
            if (errno != EINVAL && errno != ENOSYS) return system_error(errno);
            if (std::rename(staging.c_str(), place.c_str()) != 0) return system_error(errno);
            return std::nullopt;
        case FolderPlace::folder:
            if (!may_replace) return came_meanwhile;
            break;
        case FolderPlace::link: return WriteError{in_quotes(place) + " has become a link"};
        case FolderPlace::other: return WriteError{in_quotes(place) + " has become a file"};
    }
    if (exchange_folders(staging.c_str(), place.c_str()) != 0) {
        if (errno != EINVAL && errno != ENOSYS) return system_error(errno);
        return swap_by_renames(staging, place);
    }
    // The staging name now holds the old folder.
    std::error_code ec;
    fs::remove_all(staging, ec);
    return std::nullopt;
}

void discard_staging_folder(const fs::path& staging) {
    std::error_code ec;
    if (!staging.empty()) fs::remove_all(staging, ec);
}

WriteOutcome check_removable(const fs::path& folder) {
    const fs::path place = place_of(folder);
    std::error_code ec;
    if (::access(place.c_str(), W_OK | X_OK) != 0)
        return WriteError{in_quotes(place) + ": " + std::strerror(errno), errno};
    for (auto it = fs::recursive_directory_iterator(place, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_directory(ec) || it->is_symlink(ec)) continue;
        if (::access(it->path().c_str(), W_OK | X_OK) != 0)
            return WriteError{in_quotes(it->path()) + " cannot be emptied: " + std::strerror(errno), errno};
    }
    if (ec) return WriteError{in_quotes(place) + ": " + ec.message(), ec.value()};
    return std::nullopt;
}

namespace {

// The process id in one of our own leftover names, or 0 for any other name.
long leftover_owner(const std::string& name, bool is_folder) {
    static const std::regex staging(R"(\..+\.new-([0-9]{1,9})-[0-9]+(\.old)?)");
    static const std::regex temporary(R"(\..+\.([0-9]{1,9})\.[0-9]+\.tmp)");
    std::smatch m;
    if (!std::regex_match(name, m, is_folder ? staging : temporary)) return 0;
    return std::stol(m[1].str());
}

bool process_has_ended(long pid) {
    if (pid <= 0 || pid == static_cast<long>(::getpid())) return false;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Our own leftovers directly in `folder`; `deeper` also in its folders.
void clear_leftovers_in(const fs::path& folder, bool deeper) {
    std::error_code ec;
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const fs::file_status status = entry.symlink_status(ec);
        const bool is_folder = fs::is_directory(status);
        if (!is_folder && !fs::is_regular_file(status)) continue;  // a link, a pipe, ...: never ours to remove
        const std::string name = entry.path().filename().string();
        if (process_has_ended(leftover_owner(name, is_folder))) {
            fs::remove_all(entry.path(), ec);
        } else if (is_folder && deeper) {
            folders.push_back(entry.path());
        }
    }
    for (const fs::path& f : folders) clear_leftovers_in(f, false);
}

}  // namespace

void clear_leftovers(const fs::path& results) { clear_leftovers_in(results, true); }

}  // namespace corvane
