#!/usr/bin/env python3
"""Writes the fitting profile's job: the A4 24-up paper, label 1 holding
three auto-sized text lines linked to merge columns 0, 1 and 2 (name,
street, town), 1,000 rows of different texts, link mode on, one copy, front
side only. Usage: make_fit_job.py OUT.qvd"""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "fixtures", "document"))
import docfile  # noqa: E402
from docfile import records  # noqa: E402

ROWS = 1000
FAMILY = ["山田", "鈴木", "高橋", "田中", "伊藤", "渡辺", "中村", "小林", "加藤", "吉田"]
GIVEN = ["太郎", "花子", "一郎", "美咲", "健", "由美", "翔太", "陽菜", "大輔", "さくら"]


def row(r):
    name = "%s %s 様 (%04d)" % (FAMILY[r % 10], GIVEN[(r // 10) % 10], r)
    street = "%d-%d-%d 桜町 Sakura-cho" % (r % 9 + 1, r % 31 + 1, r % 17 + 1)
    town = "〒%03d-%04d 東京都 第%d区" % (100 + r % 900, r, r % 23 + 1)
    return name, street, town


def main():
    lines = []
    for column, top in enumerate((20, 110, 200)):
        text = records.Rec()
        rect = (20, top, 620, top + 80)
        records.common(text, 105, 10 + column, 144, "line%d" % (column + 1), rect=rect, angle=0,
                       lock=0, color1=0, color2=0xFFFFFF, frame=0, shape=0, link=column)
        records.text_record(text, 144, 240, text=row(0)[column], face="ＭＳ Ｐゴシック", align=0,
                            even=0, auto_fit=1, style=0, vertical=0, anchor=rect[:2])
        lines.append(text)
    cells = {}
    for r in range(ROWS):
        for column, value in enumerate(row(r)):
            cells[(column, r)] = value
    sets = [(1, lines, 0)] + [(n, [], 0) for n in range(2, 25)]
    data = docfile.document(144, "FormData\\product\\L24A4.qvg", sets, cells=cells,
                            titles={0: "name", 1: "street", 2: "town"}, link_mode=1)
    # One copy, front side only: the print settings sit at the end.
    settings = docfile.print_settings(144)
    assert data.endswith(settings)
    data = data[:-len(settings)] + docfile.print_settings(144, copies=1, per_row=1, sides=1,
                                                          mirror=0)
    with open(sys.argv[1], "wb") as out:
        out.write(data)


main()
