/*
 * Turns result values and tables into text. Each cell is formatted according to the type it holds,
 * then format_table measures the finished texts and pads them into aligned columns, so widths are
 * known before the first line is written.
 */
#include "runs/result_tables.h"

#include <algorithm>
#include <cmath>

#include "portable/number_bits.h"

namespace corvane {

// Halves round away from zero: 0.0625 becomes 62.5, then 63, and returns 0.063.
double round3(double v) { return std::round(v * 1000.0) / 1000.0; }

std::string format_real(double v) {
    // Handled first, so the ".0" below is never added to "nan" or "inf".
    if (!std::isfinite(v)) return std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf");
    char buf[64];
    std::string s(buf, portable::shortest_chars(buf, buf + sizeof buf, v));
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

std::string format_value(const TableValue& v) {
    if (const double* d = std::get_if<double>(&v)) return format_real(*d);
    if (const long long* i = std::get_if<long long>(&v)) return std::to_string(*i);
    return std::get<std::string>(v);
}

std::string format_table(const ResultTable& table) {
    const std::size_t cols = table.column_headings.size();
    std::vector<std::vector<std::string>> text(table.cells.size());
    std::vector<std::size_t> width(cols, 0);
    // Cells beyond the last heading are dropped, and a short row simply ends early.
    for (std::size_t r = 0; r < table.cells.size(); ++r)
        for (std::size_t c = 0; c < cols && c < table.cells[r].size(); ++c)
            text[r].push_back(format_value(table.cells[r][c]));
    // "°" takes two bytes but one column: pad by displayed width.
    const auto display_width = [](const std::string& s) {
        return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char ch) { return (ch & 0xC0) != 0x80; }));
    };
    // Text wider than w is returned whole, never cut. "45.0" in a column 6 wide gets two blanks in
    // front when right-aligned.
    const auto pad = [&](const std::string& s, std::size_t w, bool right) {
        const std::size_t dw = display_width(s);
        const std::string fill(w > dw ? w - dw : 0, ' ');
        return right ? fill + s : s + fill;
    };
    std::size_t label_width = 0;
    for (const auto& l : table.row_labels) label_width = std::max(label_width, display_width(l));
    for (std::size_t c = 0; c < cols; ++c) {
        width[c] = std::max(width[c], display_width(table.column_headings[c]));
        for (const auto& row : text)
            if (c < row.size()) width[c] = std::max(width[c], display_width(row[c]));
    }
    // The heading line starts with an empty label so its columns stand above the cells.
    std::string out = pad("", label_width, false);
    for (std::size_t c = 0; c < cols; ++c) out += "  " + pad(table.column_headings[c], width[c], true);
    out += '\n';
    for (std::size_t r = 0; r < text.size(); ++r) {
        // A row without a label gets blanks instead, which keeps its cells in line.
        out += pad(r < table.row_labels.size() ? table.row_labels[r] : "", label_width, false);
        for (std::size_t c = 0; c < text[r].size(); ++c) out += "  " + pad(text[r][c], width[c], true);
        out += '\n';
    }
    return out;
}

}  // namespace corvane
