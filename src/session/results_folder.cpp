/*
 * Settles where a run's results are written: straight into a free place, or into a staging folder
 * beside it that is swapped in once complete. settle_results_folder clears leftovers, checks the
 * place and gives a SettledFolder or the reason for refusing. The SettledFolder owns its staging
 * folder and removes it on destruction unless put_in_place succeeded or keep_where_built was
 * called.
 */
#include "session/results_folder.h"

#include "session/folder_lock.h"
#include "session/folder_replacement.h"

namespace corvane {

SettledFolder::SettledFolder(SettledFolder&& other) noexcept
    : folder_(std::move(other.folder_)), beside_(std::move(other.beside_)), replaces_(other.replaces_) {
    // A moved-from path has no guaranteed value; left set, other's destructor could delete the
    // staging folder now owned here.
    other.beside_.clear();
}

SettledFolder& SettledFolder::operator=(SettledFolder&& other) noexcept {
    if (this != &other) {
        discard_staging_folder(beside_);
        folder_ = std::move(other.folder_);
        beside_ = std::move(other.beside_);
        replaces_ = other.replaces_;
        other.beside_.clear();
    }
    return *this;
}

SettledFolder::~SettledFolder() { discard_staging_folder(beside_); }

std::string SettledFolder::files_folder() const { return built_beside() ? beside_.string() + "/" : folder_; }

std::optional<std::string> SettledFolder::put_in_place() {
    if (!built_beside()) return std::nullopt;
    // On failure beside_ stays set, so the caller can still keep the results with keep_where_built
    // before destruction removes them.
    if (WriteOutcome error = corvane::put_in_place(beside_, folder_, replaces_)) return std::move(error->why);
    beside_.clear();
    return std::nullopt;
}

void SettledFolder::keep_where_built() {
    if (!built_beside()) return;
    // Read before beside_ is cleared, as files_folder() depends on it.
    folder_ = files_folder();
    beside_.clear();
}

std::variant<SettledFolder, RefusedFolder> settle_results_folder(const std::string& folder, FreePlace free_place,
                                                                 const std::function<bool()>& may_replace) {
    // What killed sessions and studies left beside their folders goes first.
    const std::filesystem::path named(folder);
    // Both "out/Results/a" and "out/Results/a/" give "out/Results".
    const std::filesystem::path results = (named.has_filename() ? named : named.parent_path()).parent_path();
    clear_leftovers(results);
    clear_stale_locks(results);
    const FolderPlace place = folder_place(folder);
    switch (place) {
        case FolderPlace::free:
            if (free_place == FreePlace::written_in_place) return SettledFolder(folder);
            break;
        case FolderPlace::folder:
            // An empty may_replace counts as a no.
            if (!may_replace || !may_replace()) return RefusedFolder{FolderRefusal::exists, {}};
            // A folder that cannot be emptied would stay behind, hidden, once replaced.
            if (WriteOutcome stuck = check_removable(folder))
                return RefusedFolder{FolderRefusal::not_removed, std::move(stuck->why)};
            break;
        case FolderPlace::link: return RefusedFolder{FolderRefusal::link, {}};
        case FolderPlace::other: return RefusedFolder{FolderRefusal::not_a_folder, {}};
    }
    StagingFolder made = make_staging_folder(folder);
    if (!made.error.empty()) return RefusedFolder{FolderRefusal::not_removed, std::move(made.error)};
    // For a free place the last argument is false, so a folder that appears there meanwhile is not
    // replaced.
    return SettledFolder(folder, std::move(made.staging), place == FolderPlace::folder);
}

}  // namespace corvane
