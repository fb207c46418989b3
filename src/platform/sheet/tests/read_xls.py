"""Reads a .xls file with xlrd and prints what it finds as JSON.

Besides xlrd's own view (sheets, cells with their font colour, names, cached formula
results) it walks the BIFF records itself: every record must fit the format's size limit,
each sheet offset must point at a BOF, the INDEX must point at the DBCELL records, and
each FORMULA record's tokens are turned back into text by xlrd's formula decompiler.
"""
import json
import struct
import sys

import xlrd
from xlrd import compdoc
from xlrd.formula import FMLA_TYPE_CELL, decompile_formula

CELL_TYPES = {
    xlrd.XL_CELL_EMPTY: "empty", xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number",
    xlrd.XL_CELL_BOOLEAN: "bool", xlrd.XL_CELL_ERROR: "error", xlrd.XL_CELL_BLANK: "blank",
}


def records(stream, start):
    pos = start
    while pos + 4 <= len(stream):
        rid, size = struct.unpack_from("<HH", stream, pos)
        yield pos, rid, stream[pos + 4:pos + 4 + size]
        pos += 4 + size
        if rid == 0x000A:
            return


def main(path):
    problems = []
    book = xlrd.open_workbook(path, formatting_info=True, logfile=sys.stderr)
    with open(path, "rb") as f:
        data = f.read()
    stream = compdoc.CompDoc(data, logfile=sys.stderr).get_named_stream("Workbook")

    out = {"sheets": [], "names": [], "formulas": [], "problems": problems}
    sheet_offsets = []
    for pos, rid, body in records(stream, 0):
        if len(body) > 8224:
            problems.append("globals record 0x%04x too long" % rid)
        if rid == 0x0085:
            offset = struct.unpack_from("<I", body, 0)[0]
            sheet_offsets.append(offset)
            if struct.unpack_from("<HH", stream, offset)[0] != 0x0809:
                problems.append("sheet offset %d is not a BOF" % offset)

    for sx in range(book.nsheets):
        sh = book.sheet_by_index(sx)
        cells = []
        for r in range(sh.nrows):
            for c in range(sh.ncols):
                cell = sh.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                font = book.font_list[book.xf_list[cell.xf_index].font_index]
                value = cell.value
                if cell.ctype == xlrd.XL_CELL_ERROR:
                    value = xlrd.error_text_from_code[cell.value]
                cells.append({"row": r, "col": c, "type": CELL_TYPES[cell.ctype], "value": value,
                              "colour": list(book.colour_map.get(font.colour_index) or []),
                              "colour_index": font.colour_index})
        out["sheets"].append({"name": sh.name, "cells": cells})

        dbcells, index = set(), None
        for pos, rid, body in records(stream, sheet_offsets[sx]):
            if len(body) > 8224:
                problems.append("sheet record 0x%04x too long" % rid)
            if rid == 0x020B:
                count = (len(body) - 16) // 4
                index = struct.unpack_from("<%dI" % count, body, 16)
            elif rid == 0x00D7:
                dbcells.add(pos)
            elif rid == 0x0006:
                row, col = struct.unpack_from("<HH", body, 0)
                size = struct.unpack_from("<H", body, 20)[0]
                text = decompile_formula(book, body[22:], size, FMLA_TYPE_CELL, browx=row, bcolx=col)
                out["formulas"].append({"sheet": sx, "row": row, "col": col, "text": text})
        if index is None or set(index) != dbcells:
            problems.append("INDEX of sheet %d does not match its DBCELL records" % sx)

    for n in book.name_obj_list:
        entry = {"name": n.name, "scope": n.scope}
        try:
            sheet, rlo, rhi, clo, chi = n.area2d(clipped=False)
            entry.update(sheet=sheet.name, row=rlo, col=clo, rows=rhi - rlo, cols=chi - clo)
        except Exception as e:  # a name without a cell
            entry["error"] = str(e)
        out["names"].append(entry)
    print(json.dumps(out))


if __name__ == "__main__":
    main(sys.argv[1])
