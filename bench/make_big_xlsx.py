#!/usr/bin/python3
"""A large workbook for bench_mergefiles: one sheet of ROWS x 26 cells (shared
strings, numbers, dates), written straight with zipfile so that it takes
seconds, not minutes. Usage: make_big_xlsx.py OUT.xlsx [ROWS] [nodimension]
With "nodimension" the sheet does not note its used range (many writers leave
it out): a reader then has to find it in the rows."""
import random
import sys
import zipfile

out = sys.argv[1]
rows = int(sys.argv[2]) if len(sys.argv) > 2 else 200000
dimension = not (len(sys.argv) > 3 and sys.argv[3] == "nodimension")
rnd = random.Random(59)
M = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
ALPHA = "abcdefghijklmnopqrstuvwxyz0123456789"
COLS = [chr(65 + i) for i in range(26)]
strings = ["".join(rnd.choice(ALPHA) for _ in range(24)) for _ in range(rows)]
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED, compresslevel=1) as z:
    z.writestr("[Content_Types].xml",
               '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
               '<Default Extension="xml" ContentType="application/xml"/>'
               '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.'
               'relationships+xml"/>'
               # Readers find the workbook by its content type, not by its name.
               '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-'
               'officedocument.spreadsheetml.sheet.main+xml"/>'
               '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.'
               'openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
               '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.'
               'openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
               '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-'
               'officedocument.spreadsheetml.styles+xml"/></Types>')
    z.writestr("_rels/.rels",
               '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
               f'<Relationship Id="rId1" Type="{R}/officeDocument" Target="xl/workbook.xml"/>'
               "</Relationships>")
    z.writestr("xl/workbook.xml", f'<workbook xmlns="{M}" xmlns:r="{R}"><sheets>'
               '<sheet name="Big" sheetId="1" r:id="rId1"/></sheets></workbook>')
    z.writestr("xl/_rels/workbook.xml.rels",
               '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
               f'<Relationship Id="rId1" Type="{R}/worksheet" Target="worksheets/sheet1.xml"/>'
               f'<Relationship Id="rId2" Type="{R}/sharedStrings" Target="sharedStrings.xml"/>'
               f'<Relationship Id="rId3" Type="{R}/styles" Target="styles.xml"/>'
               "</Relationships>")
    z.writestr("xl/styles.xml", f'<styleSheet xmlns="{M}"><cellXfs count="2"><xf numFmtId="0"/>'
               '<xf numFmtId="14"/></cellXfs></styleSheet>')
    with z.open("xl/sharedStrings.xml", "w", force_zip64=True) as f:
        f.write(f'<sst xmlns="{M}" count="{rows}" uniqueCount="{rows}">'.encode())
        for s in strings:
            f.write(f"<si><t>{s}</t></si>".encode())
        f.write(b"</sst>")
    with z.open("xl/worksheets/sheet1.xml", "w", force_zip64=True) as f:
        note = f'<dimension ref="A1:Z{rows}"/>' if dimension else ""
        f.write(f'<worksheet xmlns="{M}">{note}<sheetData>'.encode())
        for r in range(1, rows + 1):
            cells = []
            for c, col in enumerate(COLS):
                if c % 3 == 0:
                    cells.append(f'<c r="{col}{r}" t="s"><v>{rnd.randrange(rows)}</v></c>')
                elif c % 3 == 1:
                    cells.append(f'<c r="{col}{r}"><v>{rnd.random() * 1e6:.4f}</v></c>')
                else:
                    cells.append(f'<c r="{col}{r}" s="1"><v>{rnd.randrange(40000, 46000)}</v></c>')
            f.write(f'<row r="{r}">{"".join(cells)}</row>'.encode())
        f.write(b"</sheetData></worksheet>")
