#!/usr/bin/python3
"""Writes the journey's merge data twice: ROWS rows as a UTF-8 CSV and as an
.xlsx workbook written by openpyxl. Column A the name, B the Code 128 data,
C the QR address, as the merge print checker expects them.

    make_merge_files.py ROWS FILE.csv FILE.xlsx
"""
import csv
import sys

from openpyxl import Workbook


def rows(n):
    for r in range(n):
        yield ["Customer %04d 山田太郎" % r, str(490000000000 + r),
               "https://example.jp/item/%06d?ref=label" % r]


def main():
    count, csv_path, xlsx_path = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    with open(csv_path, "w", newline="", encoding="utf-8") as out:
        csv.writer(out, lineterminator="\r\n").writerows(rows(count))
    book = Workbook()
    sheet = book.active
    sheet.title = "Customers"
    # The barcode data goes in as text, so the sheet shows all its digits.
    for row in rows(count):
        sheet.append(row)
    book.save(xlsx_path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
