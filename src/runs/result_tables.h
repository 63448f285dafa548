#pragma once
// The end-of-run tables: built once as data, printed to the console and
// written into the results workbook.

#include <cstdio>
#include <string>
#include <variant>
#include <vector>

namespace corvane {

// A table cell: a real number, a whole number or a text.
using TableValue = std::variant<double, long long, std::string>;

struct ResultTable {
    std::vector<std::string> column_headings;
    std::vector<std::string> row_labels;
    std::vector<std::vector<TableValue>> cells;  // [row][column]
};

// Rounds to 3 decimals, as every reported number is.
double round3(double v);

// Shortest decimal text of a real that reads back to the same double, with
// at least one digit after the point ("2.87", "45.0", "0.15").
std::string format_real(double v);

std::string format_value(const TableValue& v);

// A printf pattern filled with its values, as one line of text.
template <class... Values>
std::string format_line(const char* pattern, Values... values) {
    char buf[256];
    std::snprintf(buf, sizeof buf, pattern, values...);
    return buf;
}

// The table as aligned text: headings above, row labels at the left.
std::string format_table(const ResultTable& table);

}  // namespace corvane
