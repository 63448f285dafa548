/*
 * Runs an external Python tool, parses its tab-separated output lines into maps, and compares them
 * with maps built from the cells a test handed to the writer. read_back and entry_hashes both take
 * their lines from run_tool, which checks the tool's exit status for them. A test passes its cell
 * lists through expect_written in the order they were written, then gives the resulting map and
 * the SeenBook to expect_sheet. Mismatches are reported as gtest failures at the cell they
 * concern.
 */
#pragma once
// Reads a written workbook back with openpyxl (through xlsx_tool.py), an
// .xlsx reader independent of our writer, and compares it cell by cell.
// Needs CORVANE_PYTHON and CORVANE_XLSX_TOOL defined by the build.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "workbook/xlsx_workbook.h"

namespace corvane::testing_xlsx {

namespace fs = std::filesystem;

// ---- reading a workbook back ---------------------------------------------

struct SeenCell {
    std::string kind;  // "n" number, "s" text, "b" blank, "f" formula
    bool bold = false;
    bool border = false;
    std::string text;   // text or formula
    double number = 0;  // when kind == "n"

    // Compares member by member, numbers exactly and without tolerance. The member that a kind
    // does not use must therefore keep its default, or equal cells would differ.
    bool operator==(const SeenCell&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const SeenCell& c) {
    os << c.kind << (c.bold ? " bold" : "") << (c.border ? " border" : "") << " ";
    if (c.kind == "n") {
        // Without a precision, to_chars writes the shortest text that reads back as the same
        // double, so two unequal numbers never print alike. It adds no terminating zero, hence the
        // string is built from the range.
        char buf[40];
        auto end = std::to_chars(buf, buf + sizeof buf, c.number).ptr;
        return os << std::string(buf, end);
    }
    return os << '"' << c.text << '"';
}

using SheetCells = std::map<std::string, SeenCell>;  // by cell reference

struct SeenBook {
    std::vector<std::string> sheets;          // in workbook order
    std::map<std::string, SheetCells> cells;  // by sheet name
    std::vector<std::string> problems;        // raw XML findings
    int cell_formats = 0;
};

// Turns each pair of digits into one byte, so "4142" gives "AB"; an odd last digit is ignored.
inline std::string unhex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

// Empty fields are kept: an empty line gives one empty field, so f[0] exists for callers, and a
// line ending in a tab still has its last field.
inline std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
        out.push_back(line.substr(start, tab - start));
    }
    out.push_back(line.substr(start));
    return out;
}

// Output of the python tool; fails the test when the tool does not succeed.
inline std::string run_tool(const std::string& command, const fs::path& file) {
    // The tool's error output is joined to its normal output so that a Python traceback appears in
    // the failure message below.
    const std::string cmd =
        std::string(CORVANE_PYTHON) + " '" + CORVANE_XLSX_TOOL + "' " + command + " '" + file.string() + "' 2>&1";
    std::string out;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << cmd;
        return out;
    }
    char buf[4096];
    // The pipe is read to its end before pclose; closing it earlier would cut the output short and
    // could end the tool with SIGPIPE.
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd << "\n" << out;
    return out;
}

inline SeenBook read_back(const fs::path& file) {
    SeenBook book;
    std::istringstream lines(run_tool("dump", file));
    for (std::string line; std::getline(lines, line);) {
        const auto f = split_tabs(line);
        if (f[0] == "problem") {
            book.problems.push_back(unhex(f[1]));
        } else if (f[0] == "xfs") {
            book.cell_formats = std::stoi(f[1]);
        } else if (f[0] == "sheet") {
            book.sheets.push_back(unhex(f[1]));
            // The lookup alone creates an empty map, so a sheet without cells is still found by
            // expect_sheet.
            book.cells[book.sheets.back()];
        } else if (f[0] == "cell" && f.size() == 7) {
            // The fields are tag, sheet name in hex, reference, kind, bold, border and value. With
            // tabs between them, "cell 41 B2 s 1 0 4869" puts the bold text "Hi" at B2 of sheet
            // "A".
            SeenCell c{f[3], f[4] == "1", f[5] == "1", {}, 0};
            if (c.kind == "n") {
                std::from_chars(f[6].data(), f[6].data() + f[6].size(), c.number);
            } else {
                c.text = unhex(f[6]);
            }
            book.cells[unhex(f[1])][f[2]] = c;
        } else {
            ADD_FAILURE() << "unexpected reader output: " << line;
        }
    }
    return book;
}

// Maps the first field of each line to the second. Lines without exactly two fields are skipped,
// where read_back would report them.
inline std::map<std::string, std::string> entry_hashes(const fs::path& file) {
    std::map<std::string, std::string> out;
    std::istringstream lines(run_tool("entries", file));
    for (std::string line; std::getline(lines, line);) {
        const auto f = split_tabs(line);
        if (f.size() == 2) out[f[0]] = f[1];
    }
    return out;
}

// What a reader should see after `cells` were written over `into`.
inline void expect_written(SheetCells& into, const std::vector<Cell>& cells) {
    // Cells apply in list order, so a later one replaces an earlier one at the same position.
    // Calling again with the same map models a second write over the sheet.
    for (const Cell& c : cells) {
        SeenCell s;
        s.bold = s.border = c.heading;
        if (c.value.is_number()) {
            s.kind = "n";
            s.number = c.value.number();
        } else if (c.value.text().empty()) {
            s.kind = "b";
        } else {
            s.kind = "s";
            s.text = c.value.text();
        }
        // A blank cell without heading format leaves nothing to see, so it also removes what an
        // earlier write put there. A blank heading stays, because its bold and border still show.
        if (s.kind == "b" && !c.heading) {
            into.erase(cell_reference(c.row, c.col));
        } else {
            into[cell_reference(c.row, c.col)] = s;
        }
    }
}

// The ASSERT leaves only this function, so the calling test goes on; it also guards the at() that
// follows.
inline void expect_sheet(const SeenBook& book, const std::string& sheet, const SheetCells& want) {
    ASSERT_TRUE(book.cells.count(sheet)) << "no sheet " << sheet;
    const SheetCells& got = book.cells.at(sheet);
    for (const auto& [ref, cell] : want) {
        auto it = got.find(ref);
        if (it == got.end()) {
            ADD_FAILURE() << sheet << "!" << ref << " missing, expected " << cell;
        } else {
            EXPECT_EQ(it->second, cell) << sheet << "!" << ref;
        }
    }
    // The first loop cannot notice cells that nobody expected, so this one looks for references
    // missing from `want`.
    for (const auto& [ref, cell] : got) {
        EXPECT_TRUE(want.count(ref)) << sheet << "!" << ref << " unexpected: " << cell;
    }
}

}  // namespace corvane::testing_xlsx
