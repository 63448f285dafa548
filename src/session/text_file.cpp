/*
 * Writes and reads whole text files and checks output paths before they are used. write_text_file
 * gives new and regular files to write_text_whole and sends anything else, such as a pipe, through
 * write_directly; replaceable_file makes that choice for it and for check_output_file. The two
 * check functions write nothing and return an empty result when they have no objection.
 */
#include "session/text_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "runs/whole_file.h"

namespace corvane::batch {

namespace {

namespace fs = std::filesystem;

OptionCheck write_directly(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (f) f << text;
    // Closing here flushes what is still buffered, so an error that shows only at that point, such
    // as a full disk, is still reported.
    if (f) f.close();
    // A stream can fail without setting errno; EIO then stands in so that the message is not one
    // for success.
    if (!f) return OptionError{std::strerror(errno ? errno : EIO)};
    return std::nullopt;
}

}  // namespace

// A path where nothing exists yet counts as replaceable. status follows links, so a link is judged
// by what it points to.
bool replaceable_file(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    return status.type() == fs::file_type::not_found || fs::is_regular_file(status);
}

OptionCheck write_text_file(const std::string& path, const std::string& text) {
    if (!replaceable_file(path)) return write_directly(path, text);
    if (WriteOutcome error = write_text_whole(path, text)) return OptionError{std::move(error->why)};
    return std::nullopt;
}

OptionCheck check_output_file(const std::string& option, const std::string& path,
                              const std::vector<std::string>& inputs) {
    const std::string named = option + " \"" + path + "\"";
    std::error_code ec;
    for (const std::string& input : inputs)
        if (!input.empty() && fs::equivalent(path, input, ec))
            return OptionError{named + " is the input \"" + input + "\"; it would be overwritten"};
    // A link is written where it points: the file behind it is checked as a plain path would be.
    const fs::path target = file_behind_links(path, ec);
    if (ec) return OptionError{named + ": " + ec.message()};
    const fs::file_status status = fs::status(target, ec);
    if (fs::is_directory(status)) return OptionError{named + " is a folder"};
    if (!replaceable_file(target.string())) return std::nullopt;  // a pipe or a terminal: written as it reads
    // The file is replaced by renaming a new one beside it.
    fs::path folder = fs::weakly_canonical(fs::absolute(target, ec), ec).parent_path();
    if (ec) return OptionError{named + ": " + ec.message()};
    if (!fs::is_directory(folder, ec))
        return OptionError{named + ": the folder \"" + folder.string() + "\" does not exist"};
    // Renaming needs write permission on the folder, not on the old file, so the folder is what is
    // tested.
    if (::access(folder.c_str(), W_OK) != 0)
        return OptionError{named + ": cannot write in \"" + folder.string() + "\": " + std::strerror(errno)};
    return std::nullopt;
}

OptionCheck check_outside_replaced_folder(const std::string& option, const std::string& path, const std::string& folder,
                                          const std::string& what) {
    if (path.empty()) return std::nullopt;
    std::error_code ec;
    // weakly_canonical resolves links and dots in the part of a path that exists and accepts a
    // rest that does not, so an output not yet written can be compared.
    fs::path replaced = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    // A trailing slash can leave an empty last element, which would match no folder name in the
    // comparison below.
    if (!replaced.has_filename()) replaced = replaced.parent_path();
    const fs::path file = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec || replaced.empty()) return std::nullopt;
    auto f = file.begin();
    // Whole path elements are compared, not characters: for the folder /out, /out/a.txt is inside
    // and /output/a.txt is not.
    for (auto r = replaced.begin(); r != replaced.end(); ++r, ++f)
        if (f == file.end() || *f != *r) return std::nullopt;
    if (f == file.end()) return std::nullopt;  // the folder itself: refused as a folder elsewhere
    return OptionError{option + " \"" + path + "\" is inside " + what + " \"" + folder +
                       "\" that --overwrite replaces; it would be lost"};
}

OptionResult<std::string> read_text_file(const std::string& path, std::size_t limit) {
    std::error_code ec;
    if (fs::is_directory(fs::status(path, ec))) return OptionError{"\"" + path + "\" is a folder"};
    std::ifstream in(path, std::ios::binary);
    if (!in) return OptionError{"cannot read \"" + path + "\""};
    // Read in blocks, so that a pipe or a file that keeps growing is cut off
    // one block past the limit.
    std::string text;
    char block[1 << 16];
    while (in && text.size() <= limit) {
        in.read(block, sizeof block);
        // The last read usually falls short and ends the loop, but gcount still gives the bytes it
        // got, so they are appended before the stream is tested again.
        text.append(block, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) return OptionError{"cannot read \"" + path + "\""};
    if (text.size() > limit) return OptionError{"\"" + path + "\" is larger than " + std::to_string(limit) + " bytes"};
    return text;
}

}  // namespace corvane::batch
