/*
 * Words a folder refusal as a single line without a line end, chosen by the refusal's kind; the
 * caller adds its own prefix.
 */
#include "batch/folder_refusal_line.h"

namespace corvane::batch {

std::string folder_refusal_line(FolderRefusal refusal, const std::string& folder, const std::string& what,
                                const std::string& cause, const FolderInUse* in_use) {
    const std::string named = what + " \"" + folder + "\"";
    switch (refusal) {
        case FolderRefusal::exists: return named + " exists (--overwrite replaces it)";
        case FolderRefusal::link: return named + " is a link; neither it nor what it points to is replaced";
        case FolderRefusal::not_a_folder: return "\"" + folder + "\" is not a folder; " + what + " cannot go there";
        case FolderRefusal::not_removed: return named + " cannot be written: " + cause;
        // The caller passes null when it has no holder to report, so one is built from the folder
        // and 0 rather than dereferencing null.
        case FolderRefusal::in_use: return folder_in_use_line(in_use ? *in_use : FolderInUse{folder, 0}, what);
    }
    // Reached only by a value that matches no case above.
    return named + " cannot be written";
}

}  // namespace corvane::batch
