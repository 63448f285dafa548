#include "studies/study_parts.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>

#include "studies/study_table.h"

namespace corvane::studies {

using batch::error_of;
using batch::OptionError;
using batch::OptionResult;

namespace {

namespace fs = std::filesystem;

constexpr const char* kPartMark = "# corvane-batch study ";
// Far longer than any line a shard writes: a row has at most one value per run key.
constexpr std::size_t kLineLimit = 4096;

// The first line of a part: the study, the shard and the grid.
struct PartMark {
    std::string identity;
    Shard shard;
    std::size_t points = 0;
};

// "k/N": the shard a part is of.
std::string shard_name(const PartMark& m) {
    return std::to_string(m.shard.index) + "/" + std::to_string(m.shard.count);
}

std::string part_mark_line(const PartMark& m) {
    return kPartMark + m.identity + " part " + shard_name(m) + " of " + std::to_string(m.points) + " points\n";
}

// A count of at most six digits, so that it is read without overflow.
std::size_t small_count(const std::string& digits) {
    std::size_t n = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), n);
    return n;
}

// The mark of a part's first line: its numbers are whole, within the grid's
// limit, and the shard one of the shard count.
std::optional<PartMark> read_part_mark(const std::string& line) {
    static const std::regex form(
        "# corvane-batch study ([0-9a-f]{16}) part ([0-9]{1,6})/([0-9]{1,6}) of "
        "([0-9]{1,6}) points");
    std::smatch m;
    if (!std::regex_match(line, m, form)) return std::nullopt;
    PartMark mark{m[1], {small_count(m[2]), small_count(m[3])}, small_count(m[4])};
    if (mark.points > kStudyPointLimit || mark.shard.count > kStudyPointLimit || mark.shard.index < 1 ||
        mark.shard.index > mark.shard.count)
        return std::nullopt;
    return mark;
}

// The number of points of shard k of N in a grid of `points`: k, k+N, ...
std::size_t shard_point_count(const PartMark& m) {
    return m.shard.index > m.points ? 0 : (m.points - m.shard.index) / m.shard.count + 1;
}

std::string in_quotes(const std::string& s) { return "\"" + s + "\""; }

// Reads a part's lines one at a time, each without its line end (LF or
// CRLF), none longer than kLineLimit.
class PartLines {
public:
    explicit PartLines(const std::string& path) : path_(path), in_(path, std::ios::binary) {}

    bool opened() const { return static_cast<bool>(in_); }
    std::size_t number() const { return number_; }

    // The next line; false at the end, or with `fault` set for a line too long.
    bool next(std::string& line, std::optional<std::string>& fault) {
        line.clear();
        std::streambuf* buf = in_.rdbuf();
        int ch = buf->sbumpc();
        if (ch == std::char_traits<char>::eof()) return false;
        ++number_;
        for (; ch != std::char_traits<char>::eof() && ch != '\n'; ch = buf->sbumpc()) {
            if (line.size() == kLineLimit) {
                fault = where() + "is longer than " + std::to_string(kLineLimit) + " characters";
                return false;
            }
            line.push_back(static_cast<char>(ch));
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }

    // "FILE" line N: for the line read last.
    std::string where() const { return in_quotes(path_) + " line " + std::to_string(number_) + ": "; }

private:
    std::string path_;
    std::ifstream in_;
    std::size_t number_ = 0;
};

// One part as read: its mark, header and rows (without their point numbers).
struct Part {
    std::string path;
    PartMark mark;
    std::string header;
    std::vector<std::string> rows;
};

// The row of point `expected` (from 1) at the line just read, or why not.
std::optional<std::string> row_of_point(const std::string& line, std::size_t expected, const TableShape& shape,
                                        std::string& row) {
    const std::size_t comma = line.find(',');
    if (comma == std::string::npos || line.compare(0, comma, std::to_string(expected)) != 0)
        return "is not the row of point " + std::to_string(expected);
    row = line.substr(comma + 1);
    if (auto fault = row_fault(row_cells(row), shape)) return "point " + std::to_string(expected) + " " + *fault;
    return std::nullopt;
}

// Reads a part and checks that its rows are its shard's points in order,
// each a row of its header.
OptionResult<Part> read_part(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(fs::status(path, ec))) return OptionError{in_quotes(path) + " is a folder"};
    PartLines lines(path);
    if (!lines.opened()) return OptionError{"cannot read " + in_quotes(path)};
    Part part;
    part.path = path;
    std::string line;
    std::optional<std::string> fault;
    std::optional<PartMark> mark;
    if (lines.next(line, fault)) mark = read_part_mark(line);
    if (!mark) return OptionError{in_quotes(path) + " is not a part of a study table (its first line names no study)"};
    part.mark = *mark;
    if (!lines.next(line, fault) || line.rfind("point,", 0) != 0)
        return OptionError{fault ? *fault : in_quotes(path) + " has no header row"};
    part.header = line.substr(6);
    TableShape shape;
    if (auto bad = header_fault(part.header, shape)) return OptionError{lines.where() + *bad};

    const std::size_t expected_rows = shard_point_count(part.mark);
    std::optional<std::size_t> empty_line;  // empty lines may only end the part
    while (lines.next(line, fault)) {
        if (line.empty()) {
            if (!empty_line) empty_line = lines.number();
            continue;
        }
        if (empty_line) return OptionError{in_quotes(path) + " line " + std::to_string(*empty_line) + ": is empty"};
        if (part.rows.size() == expected_rows)
            return OptionError{lines.where() + "is a row past the " + std::to_string(expected_rows) +
                               " points of part " + shard_name(part.mark)};
        const std::size_t point = part.mark.shard.index + part.rows.size() * part.mark.shard.count;
        std::string row;
        if (auto bad = row_of_point(line, point, shape, row)) return OptionError{lines.where() + *bad};
        part.rows.push_back(std::move(row));
    }
    if (fault) return OptionError{*fault};
    if (part.rows.size() != expected_rows)
        return OptionError{in_quotes(path) + " holds " + std::to_string(part.rows.size()) + " of its " +
                           std::to_string(expected_rows) + " points"};
    return part;
}

// The parts by shard index, each of the same study as the first.
OptionResult<std::map<std::size_t, Part>> gather_parts(const std::vector<std::string>& paths) {
    std::map<std::size_t, Part> parts;
    const Part* first = nullptr;
    for (const std::string& path : paths) {
        auto read = read_part(path);
        if (const OptionError* err = error_of(read)) return *err;
        Part& part = std::get<Part>(read);
        if (first && (part.mark.identity != first->mark.identity || part.mark.points != first->mark.points ||
                      part.header != first->header))
            return OptionError{in_quotes(path) + " is a part of another study than " + in_quotes(first->path)};
        // The same study split another way: most likely a part an earlier run left in the folder.
        if (first && part.mark.shard.count != first->mark.shard.count)
            return OptionError{in_quotes(path) + " is part " + shard_name(part.mark) + " of the same study, " +
                               in_quotes(first->path) + " part " + shard_name(first->mark) +
                               ": parts of runs with different shard counts (one left from an earlier run?)"};
        const std::size_t index = part.mark.shard.index;
        if (const auto it = parts.find(index); it != parts.end())
            return OptionError{in_quotes(it->second.path) + " and " + in_quotes(path) + " are both part " +
                               shard_name(part.mark)};
        const Part& kept = parts.emplace(index, std::move(part)).first->second;
        if (!first) first = &kept;
    }
    return parts;
}

}  // namespace

std::string study_part_csv(const Study& study, const Shard& shard, const std::vector<std::size_t>& points,
                           const std::vector<PointResult>& results) {
    std::string part =
        part_mark_line({study.identity, shard, grid_size(study)}) + "point," + study_table_header(study) + "\n";
    for (std::size_t k = 0; k < points.size(); ++k)
        part += std::to_string(points[k] + 1) + "," + study_table_row(study, points[k], results[k]);
    return part;
}

OptionResult<MergedTable> merge_study_parts(const std::vector<std::string>& paths) {
    auto gathered = gather_parts(paths);
    if (const OptionError* err = error_of(gathered)) return OptionError{"--merge: " + err->message};
    const std::map<std::size_t, Part>& parts = std::get<std::map<std::size_t, Part>>(gathered);
    if (parts.empty()) return OptionError{"--merge: no part given"};
    const PartMark& mark = parts.begin()->second.mark;
    const std::size_t count = mark.shard.count;
    for (std::size_t k = 1; k <= count; ++k)
        if (!parts.count(k))
            return OptionError{"--merge: part " + std::to_string(k) + "/" + std::to_string(count) + " is missing"};
    // Point i of the grid is row i / N of part i mod N + 1.
    MergedTable merged{parts.begin()->second.header + "\n", mark.identity};
    for (std::size_t i = 0; i < mark.points; ++i) merged.table += parts.at(i % count + 1).rows[i / count] + "\n";
    return merged;
}

}  // namespace corvane::studies
