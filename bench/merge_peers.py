#!/usr/bin/python3
"""The peers of bench_mergefiles, timed inside Python so that the process start
does not count: Python's csv reading a whole CSV file (as cp932, the Shift-JIS
that Japanese lists come in; the 1,000 x 26 one is ASCII), and openpyxl in
read-only mode taking the first 1,000 rows of 26 columns of the large workbook.
Prints the best of REPEAT runs in seconds. Usage: merge_peers.py csv|xlsx PATH REPEAT"""
import csv
import sys
import time

kind, path, repeat = sys.argv[1], sys.argv[2], int(sys.argv[3])


def read_csv():
    with open(path, encoding="cp932", newline="") as f:
        return list(csv.reader(f))


def read_xlsx():
    import openpyxl
    wb = openpyxl.load_workbook(path, read_only=True)
    rows = list(wb.active.iter_rows(min_row=1, max_row=1000, max_col=26, values_only=True))
    wb.close()
    return rows


work = read_csv if kind == "csv" else read_xlsx
best = float("inf")
for _ in range(repeat):
    t = time.perf_counter()
    work()
    best = min(best, time.perf_counter() - t)
print(best)
