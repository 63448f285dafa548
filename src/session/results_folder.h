#pragma once
// Settling the folder that a run session or a parameter study writes its
// results into, before anything is computed. What stands in the folder's
// place is looked at without following a link there: a link or a file is
// refused, never followed, replaced or removed; an existing folder is
// replaced only with consent, and then only once its successor, built in a
// folder of its own beside it (folder_replacement.h), is complete. Runs and
// studies settle their folders through this one routine.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace corvane {

// Why a results folder stops the work that would write into it.
enum class FolderRefusal {
    exists,        // the folder exists and may not be replaced
    not_removed,   // it may, but its replacement cannot be made beside it
    link,          // a link stands in its place; neither it nor its target is replaced
    not_a_folder,  // a file stands in its place
    in_use,        // another session or study writes into it now (folder_lock.h)
};

// How a results folder whose place is free is written.
enum class FreePlace {
    written_in_place,  // straight into the folder (a run session's: each file is written whole)
    built_beside,      // built beside it and put in place once complete (a study's table and figure)
};

// A results folder settled for writing: either written in place, or built
// in a folder beside it that takes its place once complete. A folder built
// beside and dropped before it is put in place is removed with what it
// holds; the folder at the place stays as it was.
class SettledFolder {
public:
    // Written in place at `folder`.
    explicit SettledFolder(std::string folder = {}) : folder_(std::move(folder)) {}
    // Built in `beside`, to take the place of `folder`: of the folder there
    // when `replaces`, of a free place otherwise (a folder that comes into
    // it meanwhile is not replaced).
    SettledFolder(std::string folder, std::filesystem::path beside, bool replaces)
        : folder_(std::move(folder)), beside_(std::move(beside)), replaces_(replaces) {}
    SettledFolder(SettledFolder&& other) noexcept;
    SettledFolder& operator=(SettledFolder&& other) noexcept;
    SettledFolder(const SettledFolder&) = delete;
    SettledFolder& operator=(const SettledFolder&) = delete;
    ~SettledFolder();

    // The folder the results belong in.
    const std::string& folder() const { return folder_; }
    // True while the results are built beside the folder, not yet in its place.
    bool built_beside() const { return !beside_.empty(); }
    // Where the files go now: the folder beside, with a separator after it,
    // while it is built; the folder as given otherwise.
    std::string files_folder() const;

    // Puts the folder built beside in the folder's place (the old folder
    // there is removed only then). Returns why it was not put there; the
    // folder beside then stays as it is, and is still removed when dropped.
    // Nothing to do, and nothing returned, for a folder written in place.
    std::optional<std::string> put_in_place();
    // After a failed put_in_place: the files stay where they were built and
    // the folder beside is kept, now the one written in place.
    void keep_where_built();

private:
    std::string folder_;
    std::filesystem::path beside_;
    bool replaces_ = false;
};

// A refusal, with the reason the folder beside could not be made (for
// not_removed; empty otherwise).
struct RefusedFolder {
    FolderRefusal refusal;
    std::string cause;
};

// Settles `folder` (it may end in a separator): a free place as `free_place`
// says; an existing folder only when `may_replace` (asked then and only
// then) agrees, built beside it; a link or a file in its place refused
// before any question.
std::variant<SettledFolder, RefusedFolder> settle_results_folder(const std::string& folder, FreePlace free_place,
                                                                 const std::function<bool()>& may_replace);

}  // namespace corvane
