"""Writes small PE libraries with version resources for the version-block and plug-in tests.

Usage: make_pe_fixtures.py OUTDIR
Every file is built here with struct: DOS header, PE32 headers, one .rsrc section holding
an RT_VERSION resource (type 16, name 1, language 0x411)."""
import os
import struct
import sys


def utf16z(text):
    return text.encode("utf-16-le") + b"\0\0"


def pad4(data):
    return data + b"\0" * (-len(data) % 4)


def node(key, value=b"", value_length=0, kind=1, children=b""):
    head = struct.pack("<HHH", 0, value_length, kind) + utf16z(key)
    body = pad4(head) + value
    body = pad4(body) + children if children else body
    return struct.pack("<H", len(body)) + body[2:]


def version_block(strings, table="041103a4"):
    items = b"".join(pad4(node(k, utf16z(v), len(utf16z(v)) // 2)) for k, v in strings)
    string_table = node(table, children=items)
    sfi = node("StringFileInfo", children=pad4(string_table))
    trans = node("Translation", struct.pack("<HH", 0x411, 932), 4, 0)
    vfi = node("VarFileInfo", children=pad4(trans))
    fixed = struct.pack("<13I", 0xFEEF04BD, 0x10000, 0x80002, 0, 0x80002, 0, 0x3F, 0, 4, 2, 0, 0, 0)
    return node("VS_VERSION_INFO", fixed, 52, 0, pad4(sfi) + pad4(vfi))


def pe_with_resource(resource):
    """A PE32 DLL whose only section is .rsrc at RVA 0x1000, file offset 0x200."""
    rva = 0x1000
    data_offset = 0x58
    rsrc = bytearray()
    rsrc += struct.pack("<IIHHHH", 0, 0, 0, 0, 0, 1) + struct.pack("<II", 16, 0x80000000 | 0x18)
    rsrc += struct.pack("<IIHHHH", 0, 0, 0, 0, 0, 1) + struct.pack("<II", 1, 0x80000000 | 0x30)
    rsrc += struct.pack("<IIHHHH", 0, 0, 0, 0, 0, 1) + struct.pack("<II", 0x411, 0x48)
    rsrc += struct.pack("<IIII", rva + data_offset, len(resource), 0, 0)
    rsrc += b"\0" * (data_offset - len(rsrc)) + resource
    raw = bytes(rsrc) + b"\0" * (-len(rsrc) % 0x200)
    dos = b"MZ" + b"\0" * 58 + struct.pack("<I", 0x40)
    coff = struct.pack("<HHIIIHH", 0x14C, 1, 0, 0, 0, 224, 0x2102)
    image_size = rva + ((len(raw) + 0xFFF) & ~0xFFF)
    opt = struct.pack("<HBBIIIIIIIIIHHHHHHIIIIHHIIIIII",
                      0x10B, 1, 0, 0, len(raw), 0, 0, 0, 0, 0x10000000,
                      0x1000, 0x200, 4, 0, 0, 0, 4, 0, 0, image_size, 0x200, 0, 2, 0,
                      0x100000, 0x1000, 0x100000, 0x1000, 0, 16)
    dirs = [(0, 0)] * 16
    dirs[2] = (rva, len(rsrc))
    opt += b"".join(struct.pack("<II", *d) for d in dirs)
    section = struct.pack("<8sIIIIIIHHI", b".rsrc", len(rsrc), rva, len(raw), 0x200, 0, 0, 0, 0,
                          0x40000040)
    headers = dos + b"PE\0\0" + coff + opt + section
    return headers + b"\0" * (0x200 - len(headers)) + raw


def main(out):
    os.makedirs(out, exist_ok=True)
    plugin = os.path.join(out, "app", "PLUGIN")
    os.makedirs(plugin, exist_ok=True)
    files = {
        os.path.join(plugin, "b_sharpen.dll"): [("ProductName", "OSTREL V1 FILTER"),
                                                 ("Comments", "シャープ")],
        os.path.join(plugin, "A_blur.DLL"): [("ProductName", "OSTREL V1 FILTER"),
                                              ("Comments", "ぼかし")],
        os.path.join(plugin, "c_other.dll"): [("ProductName", "OSTREL V2 FILTER"),
                                               ("Comments", "other")],
        os.path.join(plugin, "d_lower.dll"): [("ProductName", "ostrel v1 filter"),
                                               ("Comments", "case")],
        os.path.join(out, "lumora_like.dll"): [("CompanyName", "Korvex"), ("ProductName", "Lumora"),
                                               ("Comments", "コメント ① 😀"), ("FileVersion", "8.2")],
    }
    for path, strings in files.items():
        with open(path, "wb") as f:
            f.write(pe_with_resource(version_block(strings)))
    with open(os.path.join(plugin, "e_noversion.dll"), "wb") as f:
        f.write(pe_with_resource(b"")[:0x200])
    with open(os.path.join(plugin, "f_text.dll"), "wb") as f:
        f.write(b"not a library at all")
    # A damaged one: the resource directory points far past the end.
    damaged = bytearray(pe_with_resource(version_block([("ProductName", "OSTREL V1 FILTER")])))
    struct.pack_into("<I", damaged, 0x200 + 20, 0x80000000 | 0x7FFFFFF0)
    with open(os.path.join(plugin, "g_damaged.dll"), "wb") as f:
        f.write(bytes(damaged))


if __name__ == "__main__":
    main(sys.argv[1])
