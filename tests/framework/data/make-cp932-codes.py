#!/usr/bin/env python3
"""Writes cp932-codes.txt: characters and the CP932 code (lead x 256 + trail,
or the byte) that the code page's encoder gives them, 0 for characters it
refuses. Rows: ASCII, half-width kana, row 13 (NEC specials), a spread of
kanji, the NEC-selected IBM rows, the IBM extension rows, and refusals."""
import random

rng = random.Random(25)
chars = [chr(c) for c in range(0x20, 0x7F)] + [chr(c) for c in range(0xFF61, 0xFFA0)]
for lead in [0x87, 0xED, 0xEE, 0xFA, 0xFB, 0xFC]:
    for trail in range(0x40, 0xFD):
        try:
            chars.append(bytes([lead, trail]).decode('cp932'))
        except UnicodeDecodeError:
            pass
kanji = []
for lead in list(range(0x88, 0xA0)) + list(range(0xE0, 0xEB)):
    for trail in range(0x40, 0xFD):
        try:
            kanji.append(bytes([lead, trail]).decode('cp932'))
        except UnicodeDecodeError:
            pass
chars += rng.sample(kanji, 300)
chars += ['\u20ac', '\u00e9', '\u2014', '\U0001F600', '\u00a0', '\uac00', '\u0416\u0301'[1]]
rows = []
for ch in dict.fromkeys(chars):
    try:
        code = int.from_bytes(ch.encode('cp932'), 'big')
    except UnicodeEncodeError:
        code = 0
    rows.append(f'{ord(ch):X}\t{code:X}')
with open('cp932-codes.txt', 'w') as f:
    f.write('\n'.join(rows) + '\n')
