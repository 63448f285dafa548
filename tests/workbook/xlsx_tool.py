"""Independent reader and editor of .xlsx files for the workbook tests.

  xlsx_tool.py dump PATH      every non-empty cell as read by openpyxl, the
                              style table sizes, and findings on the raw
                              worksheet XML (one "problem" line each)
  xlsx_tool.py entries PATH   each package entry with a hash of its bytes
  xlsx_tool.py annotate PATH  edits the workbook as another program would

Text is printed as hex of its UTF-8 bytes so that any character survives
the line-based output; numbers are printed with repr(), which round-trips.
"""
import hashlib
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

import openpyxl
from openpyxl.styles import Font

NS = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
XML_SPACE = "{http://www.w3.org/XML/1998/namespace}space"


def hexed(text):
    return text.encode("utf-8").hex()


def split_ref(ref):
    m = re.fullmatch(r"([A-Z]+)([0-9]+)", ref)
    col = 0
    for ch in m.group(1):
        col = col * 26 + ord(ch) - 64
    return int(m.group(2)), col


def check_raw(path):
    """Rules a spreadsheet program relies on but openpyxl does not check."""
    problems = []
    with zipfile.ZipFile(path) as z:
        styles = ET.fromstring(z.read("xl/styles.xml"))
        xf_count = 0
        for name in ("fonts", "fills", "borders", "cellXfs"):
            node = styles.find(NS + name)
            if node is None:
                continue
            n = len(list(node))
            if node.get("count") is not None and int(node.get("count")) != n:
                problems.append(f"styles {name} count {node.get('count')} but {n} entries")
            if name == "cellXfs":
                xf_count = n
        for part in z.namelist():
            if not re.fullmatch(r"xl/worksheets/[^/]+\.xml", part):
                continue
            sheet = ET.fromstring(z.read(part))
            rows, cells = [], []
            for row in sheet.find(NS + "sheetData"):
                r = int(row.get("r"))
                rows.append(r)
                cols = []
                for c in row.findall(NS + "c"):
                    cr, cc = split_ref(c.get("r"))
                    if cr != r:
                        problems.append(f"{part}: cell {c.get('r')} in row {r}")
                    if int(c.get("s", "0")) >= xf_count:
                        problems.append(f"{part}: cell {c.get('r')} has unknown style {c.get('s')}")
                    for t in c.iter(NS + "t"):
                        # Without xml:space="preserve" a reader may trim the text.
                        if t.text and t.text != t.text.strip() and t.get(XML_SPACE) != "preserve":
                            problems.append(f"{part}: cell {c.get('r')} text whitespace not preserved")
                    cols.append(cc)
                    cells.append((cr, cc))
                if cols != sorted(set(cols)):
                    problems.append(f"{part}: row {r} cells out of order {cols}")
                if row.get("spans") and cols:
                    lo, hi = (int(v) for v in row.get("spans").split(":"))
                    if lo > min(cols) or hi < max(cols):
                        problems.append(f"{part}: row {r} spans {row.get('spans')} miss cells {cols}")
            if rows != sorted(set(rows)):
                problems.append(f"{part}: rows out of order {rows}")
            dim = sheet.find(NS + "dimension")
            if cells:
                def ref(r, c):
                    letters = ""
                    while c:
                        c, rem = divmod(c - 1, 26)
                        letters = chr(65 + rem) + letters
                    return f"{letters}{r}"
                lo = ref(min(r for r, _ in cells), min(c for _, c in cells))
                hi = ref(max(r for r, _ in cells), max(c for _, c in cells))
                want = lo if lo == hi else f"{lo}:{hi}"
                if dim is None or dim.get("ref") != want:
                    got = None if dim is None else dim.get("ref")
                    problems.append(f"{part}: dimension {got}, cells span {want}")
    return problems, xf_count


def dump(path):
    problems, xf_count = check_raw(path)
    for p in problems:
        print("problem\t" + hexed(p))
    print(f"xfs\t{xf_count}")
    wb = openpyxl.load_workbook(path)
    for ws in wb.worksheets:
        print("sheet\t" + hexed(ws.title))
        for row in ws.iter_rows():
            for cell in row:
                value = cell.value
                if value is None and not cell.has_style:
                    continue
                bold = int(bool(cell.font.b))
                sides = (cell.border.left, cell.border.right, cell.border.top, cell.border.bottom)
                border = int(all(s is not None and s.style == "thin" for s in sides))
                if value is None:
                    kind, text = "b", ""
                elif cell.data_type == "f":
                    kind, text = "f", hexed(value)
                elif isinstance(value, str):
                    kind, text = "s", hexed(value)
                elif isinstance(value, (int, float)) and not isinstance(value, bool):
                    kind, text = "n", repr(float(value))
                else:
                    kind, text = "other", hexed(repr(value))
                print(f"cell\t{hexed(ws.title)}\t{cell.coordinate}\t{kind}\t{bold}\t{border}\t{text}")


def entries(path):
    with zipfile.ZipFile(path) as z:
        for name in z.namelist():
            print(f"{name}\t{hashlib.sha256(z.read(name)).hexdigest()}")


def annotate(path):
    wb = openpyxl.load_workbook(path)
    notes = wb.create_sheet("Notes")
    notes["A1"] = "kept by another program"
    notes["C3"] = 2.75
    result = wb["Result"]
    result["Z50"] = "foreign"
    result["Z50"].font = Font(italic=True)
    result["AA50"] = "=SUM(B2:B3)"
    wb.save(path)


if __name__ == "__main__":
    {"dump": dump, "entries": entries, "annotate": annotate}[sys.argv[1]](sys.argv[2])
