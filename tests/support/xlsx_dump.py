"""Prints an xlsx file as JSON, as a spreadsheet reader sees it: per sheet its
cells (type, value, number format, bold), column widths, frozen panes and
auto-filter. Run with Debian's python3, which has python3-openpyxl.

    python3 xlsx_dump.py FILE
"""
import datetime
import json
import sys

import openpyxl


def cell_json(cell):
    value = cell.value
    if isinstance(value, datetime.datetime):
        value = value.isoformat()
    return {"t": cell.data_type, "v": value, "f": cell.number_format, "b": bool(cell.font and cell.font.b)}


def main(path):
    # Through a file object: the reader judges a file by its contents, not
    # by its name's extension.
    with open(path, "rb") as f:
        book = openpyxl.load_workbook(f)
    sheets = []
    for ws in book.worksheets:
        rows = [[cell_json(c) for c in row] for row in ws.iter_rows()]
        widths = {k: d.width for k, d in ws.column_dimensions.items() if d.customWidth}
        sheets.append({
            "name": ws.title,
            "rows": rows,
            "max_row": ws.max_row,
            "max_column": ws.max_column,
            "widths": widths,
            "freeze": ws.freeze_panes,
            "filter": ws.auto_filter.ref,
        })
    json.dump({"sheets": sheets}, sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1])
