// Adds cells to a worksheet of an existing .xlsx package in place.
//
// The package is opened with libzip; only the parts that change are replaced
// (the worksheet, the styles when a heading format has to be added, and the
// calculation chain when a formula cell is overwritten). Every other entry is
// copied unchanged by libzip when it commits the archive.

#include "workbook/xlsx_package.h"

#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <pugixml.hpp>
#include <sstream>

namespace corvane::xlsx_detail {
namespace {

// ---- small text helpers ---------------------------------------------------

std::string_view local_name(const char* qname) {
    std::string_view n(qname);
    const auto colon = n.find(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

// "x:" for a root element named "x:worksheet", "" without a prefix.
std::string prefix_of(pugi::xml_node node) {
    std::string_view n(node.name());
    const auto colon = n.find(':');
    return colon == std::string_view::npos ? std::string() : std::string(n.substr(0, colon + 1));
}

pugi::xml_node child_named(pugi::xml_node parent, std::string_view name) {
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && local_name(c.name()) == name) return c;
    }
    return {};
}

bool ends_with(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Number of UTF-8 code points, or -1 when `s` is not valid UTF-8.
long utf8_length(const std::string& s) {
    long count = 0;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > s.size()) return -1;
        for (std::size_t k = 1; k < len; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return -1;
        }
        i += len;
        ++count;
    }
    return count;
}

// "AB12" -> row 11, col 27 (0-based). False when `ref` is not a cell reference.
bool parse_reference(std::string_view ref, int& row, int& col) {
    std::size_t i = 0;
    long c = 0;
    while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z' && i < 3) c = c * 26 + (ref[i++] - 'A' + 1);
    if (i == 0 || i == ref.size()) return false;
    long r = 0;
    for (std::size_t k = i; k < ref.size(); ++k) {
        if (ref[k] < '0' || ref[k] > '9' || r > kMaxRows) return false;
        r = r * 10 + (ref[k] - '0');
    }
    if (r < 1 || r > kMaxRows || c > kMaxCols) return false;
    row = static_cast<int>(r - 1);
    col = static_cast<int>(c - 1);
    return true;
}

bool parse_int(const char* text, int& value) {
    std::string_view s(text);
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && p == s.data() + s.size();
}

// ---- package access -------------------------------------------------------

// An archive opened from a package held in memory; closing it writes the
// new package into the same memory (`source`, kept past the close).
struct ZipArchive {
    zip_source_t* source = nullptr;
    zip_t* za = nullptr;
    ~ZipArchive() {
        if (za) zip_discard(za);
        if (source) zip_source_free(source);
    }
};

bool read_entry(zip_t* za, const std::string& name, std::string& out) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(za, name.c_str(), ZIP_FL_NOCASE, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return false;
    zip_file_t* f = zip_fopen_index(za, st.index, 0);
    if (!f) return false;
    out.assign(static_cast<std::size_t>(st.size), '\0');
    zip_int64_t got = 0;
    while (static_cast<zip_uint64_t>(got) < st.size) {
        const zip_int64_t n = zip_fread(f, out.data() + got, st.size - static_cast<zip_uint64_t>(got));
        if (n <= 0) break;
        got += n;
    }
    zip_fclose(f);
    return static_cast<zip_uint64_t>(got) == st.size;
}

bool parse_xml(const std::string& text, pugi::xml_document& doc) {
    // Keep whitespace-only text (a cell may hold " ") and everything else
    // that a rewrite should carry over.
    const unsigned flags = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_declaration |
                           pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype;
    return static_cast<bool>(doc.load_buffer(text.data(), text.size(), flags, pugi::encoding_utf8));
}

std::string serialize(const pugi::xml_document& doc) {
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

// Folder part of a part name ("xl/workbook.xml" -> "xl/").
std::string folder_of(const std::string& part) {
    const auto slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// Relationships part of a part ("xl/workbook.xml" -> "xl/_rels/workbook.xml.rels").
std::string rels_of(const std::string& part) {
    return folder_of(part) + "_rels/" + part.substr(folder_of(part).size()) + ".rels";
}

// Part name of a relationship target, relative to `base` unless absolute.
std::string resolve_target(const std::string& base, std::string_view target) {
    std::string joined =
        !target.empty() && target[0] == '/' ? std::string(target.substr(1)) : base + std::string(target);
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= joined.size()) {
        auto end = joined.find('/', start);
        if (end == std::string::npos) end = joined.size();
        const std::string seg = joined.substr(start, end - start);
        if (seg == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!seg.empty() && seg != ".") {
            parts.push_back(seg);
        }
        start = end + 1;
    }
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : "/") + p;
    return out;
}

// ---- styles ---------------------------------------------------------------

// Structural fingerprint of an element: name, attributes and element
// children, independent of their order.
std::string fingerprint(pugi::xml_node node) {
    std::vector<std::string> attrs;
    for (auto a : node.attributes()) attrs.push_back(std::string(local_name(a.name())) + "=" + a.value());
    std::sort(attrs.begin(), attrs.end());
    std::vector<std::string> kids;
    for (auto c : node.children()) {
        if (c.type() == pugi::node_element) kids.push_back(fingerprint(c));
    }
    std::sort(kids.begin(), kids.end());
    std::string out(local_name(node.name()));
    for (const auto& a : attrs) out += " " + a;
    out += "{";
    for (const auto& k : kids) out += k + ";";
    return out + "}";
}

std::vector<pugi::xml_node> element_children(pugi::xml_node parent, std::string_view name) {
    std::vector<pugi::xml_node> out;
    for (auto c : parent.children()) {
        if (c.type() == pugi::node_element && local_name(c.name()) == name) out.push_back(c);
    }
    return out;
}

// Indexes of the `item` children of `list` for which `matches` holds.
template <class Pred>
std::vector<int> matching(pugi::xml_node list, std::string_view item, Pred matches) {
    std::vector<int> out;
    const auto items = element_children(list, item);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (matches(items[i])) out.push_back(static_cast<int>(i));
    }
    return out;
}

// Appends a copy of `item` to `list`, keeps its count right and returns the
// new item's index.
int append_item(pugi::xml_node list, pugi::xml_node item) {
    list.append_copy(item);
    const auto n = element_children(list, local_name(item.name())).size();
    (list.attribute("count") ? list.attribute("count") : list.append_attribute("count")).set_value(n);
    return static_cast<int>(n - 1);
}

// A border with thin lines on all four sides in the automatic colour, and
// nothing else.
bool is_thin_box(pugi::xml_node border) {
    for (auto a : border.attributes()) {
        if (std::string_view(a.value()) != "0") return false;  // diagonalUp/diagonalDown/outline
    }
    int sides = 0;
    for (auto side : border.children()) {
        if (side.type() != pugi::node_element) continue;
        const std::string_view name = local_name(side.name());
        const bool box_side = name == "left" || name == "right" || name == "top" || name == "bottom";
        if (!box_side) {
            if (side.attribute("style") && std::string_view(side.attribute("style").value()) != "none") return false;
            continue;
        }
        if (std::string_view(side.attribute("style").value()) != "thin") return false;
        for (auto colour : side.children()) {
            if (colour.type() != pugi::node_element) continue;
            const bool automatic = std::string_view(colour.attribute("auto").value()) == "1" ||
                                   std::string_view(colour.attribute("indexed").value()) == "64";
            if (!automatic || std::distance(colour.attributes_begin(), colour.attributes_end()) != 1) return false;
        }
        ++sides;
    }
    return sides == 4;
}

// Index in cellXfs of a cell format with a bold font and a thin box border,
// added (with its font and border) when the styles hold none. -1 with `error`
// set when the styles cannot take one.
int heading_format(pugi::xml_document& styles, std::string& error) {
    pugi::xml_node root = styles.document_element();
    const std::string p = prefix_of(root);
    pugi::xml_node fonts = child_named(root, "fonts");
    pugi::xml_node borders = child_named(root, "borders");
    pugi::xml_node xfs = child_named(root, "cellXfs");
    if (local_name(root.name()) != "styleSheet" || !fonts || !borders || !xfs) {
        error = "the workbook's styles lack fonts, borders or cell formats";
        return -1;
    }

    // The heading font is the default font made bold.
    pugi::xml_document scratch;
    pugi::xml_node font;
    if (auto default_font = child_named(fonts, "font")) {
        font = scratch.append_copy(default_font);
        while (auto b = child_named(font, "b")) font.remove_child(b);
    } else {
        font = scratch.append_child((p + "font").c_str());
    }
    font.prepend_child((p + "b").c_str());
    const std::string font_key = fingerprint(font);
    std::vector<int> font_ids = matching(fonts, "font", [&](pugi::xml_node f) { return fingerprint(f) == font_key; });
    std::vector<int> border_ids = matching(borders, "border", is_thin_box);

    // An existing format fits when it uses such a font and border and sets
    // nothing else (attributes named apply* only say what differs from the
    // cell style and do not change the look).
    const auto fits = [&](pugi::xml_node xf) {
        const auto kids = xf.children();
        if (std::any_of(kids.begin(), kids.end(), [](pugi::xml_node k) { return k.type() == pugi::node_element; })) {
            return false;  // alignment or protection
        }
        std::map<std::string, std::string> attrs = {{"numFmtId", "0"}, {"fillId", "0"}, {"xfId", "0"}};
        for (auto a : xf.attributes()) {
            if (std::string_view(a.name()).rfind("apply", 0) != 0) attrs[a.name()] = a.value();
        }
        int font_id = -1, border_id = -1;
        if (attrs.size() != 5 || attrs["numFmtId"] != "0" || attrs["fillId"] != "0" || attrs["xfId"] != "0" ||
            !parse_int(attrs["fontId"].c_str(), font_id) || !parse_int(attrs["borderId"].c_str(), border_id)) {
            return false;
        }
        return std::find(font_ids.begin(), font_ids.end(), font_id) != font_ids.end() &&
               std::find(border_ids.begin(), border_ids.end(), border_id) != border_ids.end();
    };
    if (auto found = matching(xfs, "xf", fits); !found.empty()) return found.front();

    if (font_ids.empty()) font_ids.push_back(append_item(fonts, font));
    if (border_ids.empty()) {
        pugi::xml_node border = scratch.append_child((p + "border").c_str());
        for (const char* side : {"left", "right", "top", "bottom"}) {
            auto s = border.append_child((p + side).c_str());
            s.append_attribute("style") = "thin";
            s.append_child((p + "color").c_str()).append_attribute("auto") = "1";
        }
        border.append_child((p + "diagonal").c_str());
        border_ids.push_back(append_item(borders, border));
    }
    pugi::xml_node xf = scratch.append_child((p + "xf").c_str());
    xf.append_attribute("numFmtId") = "0";
    xf.append_attribute("fontId").set_value(font_ids.front());
    xf.append_attribute("fillId") = "0";
    xf.append_attribute("borderId").set_value(border_ids.front());
    xf.append_attribute("xfId") = "0";
    xf.append_attribute("applyFont") = "1";
    xf.append_attribute("applyBorder") = "1";
    return append_item(xfs, xf);
}

// ---- worksheet ------------------------------------------------------------

struct SheetEdit {
    pugi::xml_node sheet_data;
    std::string prefix;
    int heading_style = -1;
    bool removed_formula = false;
};

// Gives every row and cell an explicit reference (both may be left out, in
// which case they follow the previous one). False on a malformed reference.
bool number_rows_and_cells(pugi::xml_node sheet_data) {
    int prev_row = -1;
    for (pugi::xml_node row : element_children(sheet_data, "row")) {
        int r = prev_row + 2;  // 1-based
        if (auto a = row.attribute("r")) {
            if (!parse_int(a.value(), r) || r < 1 || r > kMaxRows) return false;
        } else {
            row.append_attribute("r").set_value(r);
        }
        prev_row = r - 1;
        int prev_col = -1;
        for (pugi::xml_node c : element_children(row, "c")) {
            int cr = prev_row, cc = prev_col + 1;
            if (auto a = c.attribute("r")) {
                if (!parse_reference(a.value(), cr, cc)) return false;
            } else {
                c.append_attribute("r") = cell_reference(prev_row, cc).c_str();
            }
            prev_col = cc;
        }
    }
    return true;
}

int row_number(pugi::xml_node row) {  // 0-based
    int r = 0;
    parse_int(row.attribute("r").value(), r);
    return r - 1;
}

int column_of(pugi::xml_node c) {
    int r = 0, col = 0;
    parse_reference(c.attribute("r").value(), r, col);
    return col;
}

void write_value(pugi::xml_node c, const Cell& cell, SheetEdit& edit) {
    // A replaced cell loses everything but its position.
    for (pugi::xml_attribute a = c.first_attribute(); a;) {
        pugi::xml_attribute next = a.next_attribute();
        if (std::string_view(a.name()) != "r") c.remove_attribute(a);
        a = next;
    }
    while (pugi::xml_node k = c.first_child()) {
        if (local_name(k.name()) == "f") edit.removed_formula = true;
        c.remove_child(k);
    }
    if (cell.heading) c.append_attribute("s").set_value(edit.heading_style);
    const std::string& p = edit.prefix;
    if (cell.value.is_number()) {
        c.append_child((p + "v").c_str()).text().set(format_number(cell.value.number()).c_str());
    } else if (!cell.value.text().empty()) {
        c.append_attribute("t") = "inlineStr";
        const std::string text = encode_control_characters(cell.value.text());
        pugi::xml_node t = c.append_child((p + "is").c_str()).append_child((p + "t").c_str());
        const auto is_space = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; };
        if (is_space(text.front()) || is_space(text.back())) t.append_attribute("xml:space") = "preserve";
        t.append_child(pugi::node_pcdata).set_value(text.c_str());
    }
}

// Row spans ("first:last", 1-based) cover at least the row's cells.
void update_spans(pugi::xml_node row) {
    pugi::xml_attribute spans = row.attribute("spans");
    if (!spans) return;
    int lo = kMaxCols, hi = 0;
    std::istringstream items(spans.value());
    std::string item;
    while (items >> item) {
        const auto colon = item.find(':');
        int a = 0, b = 0;
        if (colon == std::string::npos || !parse_int(item.substr(0, colon).c_str(), a) ||
            !parse_int(item.substr(colon + 1).c_str(), b)) {
            continue;
        }
        lo = std::min(lo, a);
        hi = std::max(hi, b);
    }
    for (pugi::xml_node c : element_children(row, "c")) {
        lo = std::min(lo, column_of(c) + 1);
        hi = std::max(hi, column_of(c) + 1);
    }
    if (hi == 0) {
        row.remove_attribute(spans);
    } else {
        spans.set_value((std::to_string(lo) + ":" + std::to_string(hi)).c_str());
    }
}

void update_dimension(pugi::xml_node worksheet, pugi::xml_node sheet_data, const std::string& p) {
    int r0 = kMaxRows, c0 = kMaxCols, r1 = -1, c1 = -1;
    for (pugi::xml_node row : element_children(sheet_data, "row")) {
        for (pugi::xml_node c : element_children(row, "c")) {
            int r = 0, col = 0;
            parse_reference(c.attribute("r").value(), r, col);
            r0 = std::min(r0, r), r1 = std::max(r1, r), c0 = std::min(c0, col), c1 = std::max(c1, col);
        }
    }
    std::string ref = "A1";
    if (r1 >= 0) {
        ref = cell_reference(r0, c0);
        if (r1 != r0 || c1 != c0) ref += ":" + cell_reference(r1, c1);
    }
    pugi::xml_node dim = child_named(worksheet, "dimension");
    if (!dim) {
        // The dimension comes right after the optional sheet properties.
        if (auto props = child_named(worksheet, "sheetPr")) {
            dim = worksheet.insert_child_after((p + "dimension").c_str(), props);
        } else {
            dim = worksheet.prepend_child((p + "dimension").c_str());
        }
    }
    (dim.attribute("ref") ? dim.attribute("ref") : dim.append_attribute("ref")) = ref.c_str();
}

// Merges `cells` (sorted by row, then column, no duplicates) into sheetData.
void merge_cells(const std::vector<Cell>& cells, SheetEdit& edit) {
    const std::string& p = edit.prefix;
    pugi::xml_node row = child_named(edit.sheet_data, "row");
    auto next_row = [](pugi::xml_node n) {
        for (n = n.next_sibling(); n && !(n.type() == pugi::node_element && local_name(n.name()) == "row");
             n = n.next_sibling()) {}
        return n;
    };
    for (std::size_t i = 0; i < cells.size();) {
        const int r = cells[i].row;
        while (row && row_number(row) < r) row = next_row(row);
        pugi::xml_node target = row;
        if (!row || row_number(row) != r) {
            target = row ? edit.sheet_data.insert_child_before((p + "row").c_str(), row)
                         : edit.sheet_data.append_child((p + "row").c_str());
            target.append_attribute("r").set_value(r + 1);
        }
        pugi::xml_node c = target.first_child();
        for (; i < cells.size() && cells[i].row == r; ++i) {
            const int col = cells[i].col;
            while (c && !(local_name(c.name()) == "c" && column_of(c) >= col)) {
                if (c.type() == pugi::node_element && local_name(c.name()) != "c") break;  // extLst ends the cells
                c = c.next_sibling();
            }
            pugi::xml_node cell_node = c;
            if (!c || local_name(c.name()) != "c" || column_of(c) != col) {
                cell_node =
                    c ? target.insert_child_before((p + "c").c_str(), c) : target.append_child((p + "c").c_str());
                cell_node.append_attribute("r") = cell_reference(r, col).c_str();
            }
            write_value(cell_node, cells[i], edit);
            c = cell_node;
        }
        update_spans(target);
        row = target;
    }
}

std::string zip_message(zip_t* za) { return zip_error_strerror(zip_get_error(za)); }

// ---- the steps of patching a package ------------------------------------
// Each returns an empty text on success, otherwise what went wrong.

std::string zip_error_text(zip_error_t& error) {
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

std::string open_package(const std::string& package, const std::string& path, ZipArchive& archive) {
    zip_error_t error;
    zip_error_init(&error);
    archive.source = zip_source_buffer_create(package.data(), package.size(), 0, &error);
    if (!archive.source) return "cannot open " + path + ": " + zip_error_text(error);
    zip_source_keep(archive.source);  // one reference for the archive, one for reading the result
    archive.za = zip_open_from_source(archive.source, 0, &error);
    if (archive.za) {
        zip_error_fini(&error);
        return {};
    }
    zip_source_free(archive.source);  // the reference the archive did not take
    return "cannot open " + path + ": " + zip_error_text(error);
}

// The package the closed archive left in its memory.
std::string read_closed_package(zip_source_t* source, std::string& package) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_open(source) < 0) return zip_error_strerror(zip_source_error(source));
    std::string bytes;
    if (zip_source_stat(source, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
        bytes.resize(static_cast<std::size_t>(st.size));
        if (zip_source_read(source, bytes.data(), st.size) != static_cast<zip_int64_t>(st.size)) bytes.clear();
    }
    zip_source_close(source);
    if (bytes.empty()) return "the rewritten package cannot be read back";
    package = std::move(bytes);
    return {};
}

// The parts of a package that adding cells to one of its sheets reads or replaces.
struct PackageParts {
    std::string workbook, sheet, styles, calc_chain;
    pugi::xml_document workbook_rels;
    pugi::xml_node calc_chain_rel;
};

// Package relationships -> workbook part: reads the workbook and its relationships.
std::string read_workbook(zip_t* za, const std::string& path, PackageParts& parts, pugi::xml_document& workbook) {
    std::string text;
    pugi::xml_document root_rels;
    if (!read_entry(za, "_rels/.rels", text) || !parse_xml(text, root_rels)) {
        return path + " is not a workbook (no package relationships)";
    }
    for (auto rel : element_children(root_rels.document_element(), "Relationship")) {
        if (ends_with(rel.attribute("Type").value(), "/officeDocument")) {
            parts.workbook = resolve_target("", rel.attribute("Target").value());
        }
    }
    if (parts.workbook.empty() || !read_entry(za, parts.workbook, text) || !parse_xml(text, workbook) ||
        !read_entry(za, rels_of(parts.workbook), text) || !parse_xml(text, parts.workbook_rels)) {
        return path + " is not a workbook (no workbook part)";
    }
    return {};
}

// The relationship id the workbook gives the sheet named `sheet`; empty when none.
std::string sheet_relationship_id(const pugi::xml_document& workbook, const std::string& sheet) {
    std::string sheet_rid;
    for (auto s : element_children(child_named(workbook.document_element(), "sheets"), "sheet")) {
        if (sheet == s.attribute("name").value()) {
            for (auto a : s.attributes()) {
                if (local_name(a.name()) == "id" && std::string_view(a.name()) != "id") sheet_rid = a.value();
            }
        }
    }
    return sheet_rid;
}

// Workbook relationships -> the sheet's part, the styles and the calculation chain.
void locate_related_parts(const std::string& sheet_rid, PackageParts& parts) {
    const std::string base = folder_of(parts.workbook);
    for (auto rel : element_children(parts.workbook_rels.document_element(), "Relationship")) {
        const std::string_view type = rel.attribute("Type").value();
        const std::string target = resolve_target(base, rel.attribute("Target").value());
        if (sheet_rid == rel.attribute("Id").value()) parts.sheet = target;
        if (ends_with(type, "/styles")) parts.styles = target;
        if (ends_with(type, "/calcChain")) parts.calc_chain = target, parts.calc_chain_rel = rel;
    }
}

// Package relationships -> workbook part -> its relationships -> the sheet.
std::string locate_sheet(zip_t* za, const std::string& path, const std::string& sheet, PackageParts& parts) {
    pugi::xml_document workbook;
    if (auto e = read_workbook(za, path, parts, workbook); !e.empty()) return e;
    const std::string sheet_rid = sheet_relationship_id(workbook, sheet);
    if (sheet_rid.empty()) return "the workbook has no sheet named \"" + sheet + "\"";
    locate_related_parts(sheet_rid, parts);
    return {};
}

// Reads the worksheet and readies its rows for the edit.
std::string read_worksheet(zip_t* za, const std::string& sheet_part, const std::string& sheet,
                           pugi::xml_document& sheet_doc, SheetEdit& edit) {
    std::string text;
    if (sheet_part.empty() || !read_entry(za, sheet_part, text)) {
        return "the sheet \"" + sheet + "\" is missing from the workbook";
    }
    if (!parse_xml(text, sheet_doc)) return "the sheet \"" + sheet + "\" cannot be read";
    pugi::xml_node worksheet = sheet_doc.document_element();
    edit.prefix = prefix_of(worksheet);
    edit.sheet_data = child_named(worksheet, "sheetData");
    if (local_name(worksheet.name()) != "worksheet" || !edit.sheet_data) {
        return "the sheet \"" + sheet + "\" is not a worksheet";
    }
    if (!number_rows_and_cells(edit.sheet_data)) {
        return "the sheet \"" + sheet + "\" holds a malformed cell reference";
    }
    return {};
}

// Rows and cells in sheet order; of two cells at one position the later wins.
std::vector<Cell> cells_in_sheet_order(const std::vector<Cell>& cells) {
    std::vector<Cell> sorted(cells);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Cell& a, const Cell& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
    std::vector<Cell> unique;
    for (const Cell& c : sorted) {
        if (!unique.empty() && unique.back().row == c.row && unique.back().col == c.col) unique.pop_back();
        unique.push_back(c);
    }
    return unique;
}

// Replaces the entry `part` with `data`, kept in `buffers` until the archive closes.
std::string replace_part(zip_t* za, std::deque<std::string>& buffers, const std::string& part, std::string data) {
    const zip_int64_t index = zip_name_locate(za, part.c_str(), ZIP_FL_NOCASE);
    buffers.push_back(std::move(data));
    zip_source_t* src = zip_source_buffer(za, buffers.back().data(), buffers.back().size(), 0);
    if (index < 0 || !src || zip_file_replace(za, static_cast<zip_uint64_t>(index), src, 0) != 0) {
        if (src) zip_source_free(src);
        return "cannot update " + part + ": " + zip_message(za);
    }
    return {};
}

// Finds or adds the headings' cell format in the styles and writes them back.
std::string add_heading_style(zip_t* za, std::deque<std::string>& buffers, const std::string& styles_part,
                              SheetEdit& edit) {
    std::string text;
    pugi::xml_document styles;
    if (styles_part.empty() || !read_entry(za, styles_part, text) || !parse_xml(text, styles)) {
        return "the workbook has no readable styles";
    }
    std::string error;
    edit.heading_style = heading_format(styles, error);
    if (edit.heading_style < 0) return error;
    return replace_part(za, buffers, styles_part, serialize(styles));
}

// The calculation chain lists formula cells; one that no longer holds a
// formula would make the package invalid, and the chain is rebuilt by the
// spreadsheet when absent, so it goes: its entry, its relationship and its
// content type.
std::string remove_calculation_chain(zip_t* za, std::deque<std::string>& buffers, PackageParts& parts) {
    const zip_int64_t index = zip_name_locate(za, parts.calc_chain.c_str(), ZIP_FL_NOCASE);
    if (index >= 0 && zip_delete(za, static_cast<zip_uint64_t>(index)) != 0) {
        return "cannot remove the calculation chain: " + zip_message(za);
    }
    parts.calc_chain_rel.parent().remove_child(parts.calc_chain_rel);
    if (auto e = replace_part(za, buffers, rels_of(parts.workbook), serialize(parts.workbook_rels)); !e.empty()) {
        return e;
    }
    std::string text;
    pugi::xml_document types;
    if (!read_entry(za, "[Content_Types].xml", text) || !parse_xml(text, types)) return {};
    for (auto o : element_children(types.document_element(), "Override")) {
        if (resolve_target("", o.attribute("PartName").value()) == parts.calc_chain) {
            types.document_element().remove_child(o);
        }
    }
    return replace_part(za, buffers, "[Content_Types].xml", serialize(types));
}

}  // namespace

std::string check_cells(const std::vector<Cell>& cells) {
    for (const Cell& c : cells) {
        const std::string where = c.row >= 0 && c.col >= 0 && c.row < kMaxRows && c.col < kMaxCols
                                      ? cell_reference(c.row, c.col)
                                      : "(" + std::to_string(c.row) + ", " + std::to_string(c.col) + ")";
        if (c.row < 0 || c.col < 0 || c.row >= kMaxRows || c.col >= kMaxCols) {
            return "cell " + where + " lies outside the sheet";
        }
        if (c.value.is_number()) {
            if (!std::isfinite(c.value.number())) return "cell " + where + " holds a number that is not finite";
        } else {
            const long n = utf8_length(c.value.text());
            if (n < 0) return "cell " + where + " holds text that is not valid UTF-8";
            if (static_cast<std::size_t>(n) > kMaxTextChars)
                return "cell " + where + " holds more than 32767 characters";
        }
    }
    return {};
}

std::string encode_control_characters(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char ch : s) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x20 && ch != '\t' && ch != '\n' && ch != '\r') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "_x%04X_", static_cast<unsigned>(b));
            out += buf;
        } else {
            out += ch;
        }
    }
    return out;
}

std::string format_number(double value) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

WorkbookResult patch_package(std::string& package, const std::string& path, const std::string& sheet,
                             const std::vector<Cell>& cells) {
    // Replacement data must outlive the archive, which reads it when closing.
    std::deque<std::string> buffers;
    ZipArchive archive;
    if (auto e = open_package(package, path, archive); !e.empty()) return {false, e};
    zip_t* za = archive.za;
    const auto fail = [](std::string msg) { return WorkbookResult{false, std::move(msg)}; };

    PackageParts parts;
    if (auto e = locate_sheet(za, path, sheet, parts); !e.empty()) return fail(e);
    pugi::xml_document sheet_doc;
    SheetEdit edit;
    if (auto e = read_worksheet(za, parts.sheet, sheet, sheet_doc, edit); !e.empty()) return fail(e);

    const std::vector<Cell> unique = cells_in_sheet_order(cells);
    if (std::any_of(unique.begin(), unique.end(), [](const Cell& c) { return c.heading; })) {
        if (auto e = add_heading_style(za, buffers, parts.styles, edit); !e.empty()) return fail(e);
    }

    merge_cells(unique, edit);
    pugi::xml_node worksheet = sheet_doc.document_element();
    update_dimension(worksheet, edit.sheet_data, edit.prefix);
    if (auto e = replace_part(za, buffers, parts.sheet, serialize(sheet_doc)); !e.empty()) return fail(e);

    if (edit.removed_formula && !parts.calc_chain.empty()) {
        if (auto e = remove_calculation_chain(za, buffers, parts); !e.empty()) return fail(e);
    }

    if (zip_close(za) != 0) return fail("cannot write " + path + ": " + zip_message(za));
    archive.za = nullptr;
    if (auto e = read_closed_package(archive.source, package); !e.empty())
        return fail("cannot write " + path + ": " + e);
    return {true, {}};
}

}  // namespace corvane::xlsx_detail
