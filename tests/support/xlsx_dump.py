#!/usr/bin/python3
"""Prints what a test checks of an .xlsx workbook, as JSON on standard output.

Usage: xlsx_dump.py WORKBOOK

Reads the workbook twice with openpyxl: once for the formulas, once for the values stored
beside them. For the first sheet it prints every cell that the file holds (value, formula,
font, number format, text angle, left edge), the column widths and row heights as stored,
the page set-up, and the pictures with their place in pixels from the sheet's top left
corner, taken from the drawing parts of the file itself.
"""
import json
import sys
import zipfile
import xml.etree.ElementTree as ET

import openpyxl
from openpyxl.utils import column_index_from_string, get_column_letter

NS = {
    "xdr": "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing",
    "a": "http://schemas.openxmlformats.org/drawingml/2006/main",
    "r": "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "rel": "http://schemas.openxmlformats.org/package/2006/relationships",
}
EMU_PER_PIXEL = 9525
DEFAULT_WIDTH = 8.43
DEFAULT_HEIGHT = 15.0


def plain(value):
    if value is None or isinstance(value, (int, float, str, bool)):
        return value
    return str(value)


def cells_of(ws, wv):
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            if c.value is None and not c.has_style:
                continue
            stored = wv[c.coordinate].value
            formula = c.value if c.data_type == "f" else None
            cells[c.coordinate] = {
                "value": plain(stored),
                "type": "n" if isinstance(stored, (int, float)) and not isinstance(stored, bool)
                else ("s" if isinstance(stored, str) else None),
                "formula": formula,
                "font": c.font.name,
                "size": c.font.sz,
                "bold": bool(c.font.b),
                "numberFormat": c.number_format,
                "rotation": c.alignment.textRotation or 0,
                "left": c.border.left.style if c.border and c.border.left else None,
                "leftColor": (c.border.left.color.rgb if c.border and c.border.left and c.border.left.color
                              else None),
            }
    return cells


def widths_of(ws):
    widths = {}
    for dim in ws.column_dimensions.values():
        if dim.width is None or dim.min is None:
            continue
        for col in range(dim.min, dim.max + 1):
            widths[get_column_letter(col)] = dim.width
    return widths


def pictures_of(path, widths, heights):
    def column_pixels(col):
        return round(widths.get(get_column_letter(col + 1), DEFAULT_WIDTH) * 7)

    def row_pixels(row):
        return heights.get(str(row + 1), DEFAULT_HEIGHT) * 4 / 3

    pictures = []
    with zipfile.ZipFile(path) as z:
        names = z.namelist()
        for name in names:
            if not (name.startswith("xl/drawings/drawing") and name.endswith(".xml")):
                continue
            rels_name = name.replace("xl/drawings/", "xl/drawings/_rels/") + ".rels"
            targets = {}
            if rels_name in names:
                for rel in ET.fromstring(z.read(rels_name)).findall("rel:Relationship", NS):
                    targets[rel.get("Id")] = "xl/" + rel.get("Target").replace("../", "")
            root = ET.fromstring(z.read(name))
            for anchor in list(root):
                start = anchor.find("xdr:from", NS)
                pic = anchor.find("xdr:pic", NS)
                if start is None or pic is None:
                    continue
                col = int(start.find("xdr:col", NS).text)
                col_off = int(start.find("xdr:colOff", NS).text)
                row = int(start.find("xdr:row", NS).text)
                row_off = int(start.find("xdr:rowOff", NS).text)
                ext = pic.find("xdr:spPr/a:xfrm/a:ext", NS)
                blip = pic.find("xdr:blipFill/a:blip", NS)
                media = targets.get(blip.get("{%s}embed" % NS["r"])) if blip is not None else None
                data = z.read(media) if media in names else b""
                pictures.append({
                    "leftPx": sum(column_pixels(c) for c in range(col)) + col_off / EMU_PER_PIXEL,
                    "topPx": sum(row_pixels(r) for r in range(row)) + row_off / EMU_PER_PIXEL,
                    "widthPx": int(ext.get("cx")) / EMU_PER_PIXEL,
                    "heightPx": int(ext.get("cy")) / EMU_PER_PIXEL,
                    "png": data.startswith(b"\x89PNG\r\n\x1a\n"),
                })
    return pictures


def main():
    path = sys.argv[1]
    wb = openpyxl.load_workbook(path)
    wbv = openpyxl.load_workbook(path, data_only=True)
    ws = wb.worksheets[0]
    wv = wbv.worksheets[0]
    widths = widths_of(ws)
    heights = {str(r): d.height for r, d in ws.row_dimensions.items() if d.height is not None}
    setup = ws.page_setup
    fit = ws.sheet_properties.pageSetUpPr
    out = {
        "sheets": wb.sheetnames,
        "maxRow": ws.max_row,
        "maxColumn": ws.max_column,
        "cells": cells_of(ws, wv),
        "widths": widths,
        "heights": heights,
        "margins": {
            "left": ws.page_margins.left,
            "right": ws.page_margins.right,
            "top": ws.page_margins.top,
            "bottom": ws.page_margins.bottom,
        },
        "orientation": setup.orientation,
        "scale": int(setup.scale) if setup.scale is not None else None,
        "fitToPage": bool(fit.fitToPage) if fit is not None else False,
        "paperSize": int(setup.paperSize) if setup.paperSize is not None else None,
        "pictures": pictures_of(path, widths, heights),
    }
    json.dump(out, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
