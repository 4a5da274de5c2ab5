#!/usr/bin/python3
"""Prints a paper file as JSON, read by the papers' own independent reader
(tests/fixtures/document/paperfile.py), for the C++ tests to compare with.

usage: read_paper.py PAPER_FILE"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "fixtures", "document"))
from paperfile import Reader  # noqa: E402


def main():
    with open(sys.argv[1], "rb") as f:
        paper = Reader(f.read()).paper_file()
    json.dump(paper, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
