#!/usr/bin/python3
"""Prints the module matrix of a QR symbol made by an independent encoder.

usage: qr_reference.py TOOL VERSION LEVEL MODE:HEX [MODE:HEX ...]
TOOL is segno (one segment) or qrcode (any segments, no kanji); LEVEL is L, M,
Q or H; MODE is numeric, alphanumeric, byte or kanji; HEX the segment's
Shift-JIS bytes. Output, for each mask 0 to 7: one line of 0/1 per row, top to
bottom, then an empty line.
"""
import sys


def main():
    tool, version, level = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    segments = []
    for arg in sys.argv[4:]:
        mode, hexdata = arg.split(":", 1)
        segments.append((mode, bytes.fromhex(hexdata)))
    for mask in range(8):
        for row in matrix(tool, version, level, mask, segments):
            print("".join(str(v) for v in row))
        print()


def matrix(tool, version, level, mask, segments):
    if tool == "segno":
        import segno
        (mode, data), = segments
        content = data.decode("shift_jis") if mode in ("kanji", "numeric", "alphanumeric") else data
        qr = segno.make_qr(content, version=version, error=level.lower(), mask=mask, mode=mode,
                           boost_error=False)
        rows = [[1 if v else 0 for v in row] for row in qr.matrix]
    else:
        import qrcode
        import qrcode.util as u
        modes = {"numeric": u.MODE_NUMBER, "alphanumeric": u.MODE_ALPHA_NUM, "byte": u.MODE_8BIT_BYTE}
        levels = {"L": qrcode.constants.ERROR_CORRECT_L, "M": qrcode.constants.ERROR_CORRECT_M,
                  "Q": qrcode.constants.ERROR_CORRECT_Q, "H": qrcode.constants.ERROR_CORRECT_H}
        qr = qrcode.QRCode(version=version, error_correction=levels[level], mask_pattern=mask, border=0)
        for mode, data in segments:
            qr.add_data(u.QRData(data, mode=modes[mode], check_data=False))
        qr.make(fit=False)
        rows = [[1 if v else 0 for v in row] for row in qr.modules]
    return rows


if __name__ == "__main__":
    main()
