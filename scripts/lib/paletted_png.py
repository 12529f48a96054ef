"""Writes paletted (colour type 3) PNG files with the standard library only; shared by the
scripts that draw the program's pictures."""

import struct
import zlib


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def paletted_png(width, height, palette, rows, bit_depth, transparent=None):
    """The bytes of a PNG whose rows are lists of palette indices (bit depth 1, 2, 4 or 8).
    transparent: a palette index shown fully transparent, or None."""
    raw = bytearray()
    per_byte = 8 // bit_depth
    for row in rows:
        raw.append(0)  # filter: none
        if bit_depth == 8:
            raw.extend(row)
        else:
            for i in range(0, width, per_byte):
                byte = 0
                for j in range(per_byte):
                    value = row[i + j] if i + j < width else 0
                    byte |= value << (8 - bit_depth * (j + 1))
                raw.append(byte)
    header = struct.pack(">IIBBBBB", width, height, bit_depth, 3, 0, 0, 0)
    plte = b"".join(bytes(colour) for colour in palette)
    data = b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) + _chunk(b"PLTE", plte)
    if transparent is not None:
        data += _chunk(b"tRNS", bytes(0 if i == transparent else 255 for i in range(len(palette))))
    return data + _chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + _chunk(b"IEND", b"")
