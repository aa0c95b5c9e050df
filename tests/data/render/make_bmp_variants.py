#!/usr/bin/env python3
"""Writes BMP variants ImageMagick does not: a 4-bit BMP and its RLE4 form
from an 8-bit BMP of at most 16 colours, a top-down copy of a bottom-up
24-bit BMP, and 32-bit pixels without alpha. Usage:
make_bmp_variants.py EIGHT_BIT.bmp OUT_4.bmp OUT_RLE4.bmp BOTTOM_UP_24.bmp OUT_TOPDOWN.bmp
OUT_32.bmp (the 24-bit image as 32-bit BI_RGB pixels whose fourth byte is 0)"""
import struct
import sys


def parts(path):
    data = open(path, 'rb').read()
    offset = struct.unpack_from('<I', data, 10)[0]
    width, height = struct.unpack_from('<ii', data, 18)
    bpp = struct.unpack_from('<H', data, 28)[0]
    return bytearray(data), offset, width, height, bpp


def four_bit(src, out):
    data, offset, width, height, bpp = parts(src)
    assert bpp == 8, bpp
    stride8 = (width * 8 + 31) // 32 * 4
    stride4 = (width * 4 + 31) // 32 * 4
    pixels = bytearray()
    for r in range(height):
        line = data[offset + r * stride8: offset + r * stride8 + width]
        assert max(line) < 16, 'more than 16 colours'
        packed = bytearray(stride4)
        for x, index in enumerate(line):
            packed[x // 2] |= index << 4 if x % 2 == 0 else index
        pixels += packed
    header = bytearray(data[:54]) + data[54:54 + 64]   # 16 palette entries
    struct.pack_into('<I', header, 10, len(header))
    struct.pack_into('<H', header, 28, 4)
    struct.pack_into('<I', header, 34, len(pixels))
    struct.pack_into('<I', header, 46, 16)
    struct.pack_into('<I', header, 50, 16)
    struct.pack_into('<I', header, 2, len(header) + len(pixels))
    open(out, 'wb').write(header + pixels)


def rle4(src, out):
    data, offset, width, height, bpp = parts(src)
    assert bpp == 4, bpp
    stride = (width * 4 + 31) // 32 * 4
    stream = bytearray()
    for row in range(height):
        line = data[offset + row * stride: offset + (row + 1) * stride]
        indices = [(line[i // 2] >> 4) if i % 2 == 0 else (line[i // 2] & 15) for i in range(width)]
        x = 0
        while x < width:
            # Runs of one colour, encoded as count + two indices, mixed with
            # absolute runs of four pixels.
            run = 1
            while x + run < width and run < 255 and indices[x + run] == indices[x]:
                run += 1
            if run >= 2 or width - x < 4:
                stream += bytes([run, indices[x] << 4 | indices[x]])
                x += run
            else:
                group = indices[x:x + 4]
                stream += bytes([0, 4, group[0] << 4 | group[1], group[2] << 4 | group[3]])
                x += 4
        stream += bytes([0, 0])
    stream += bytes([0, 1])
    header = data[:offset]
    struct.pack_into('<I', header, 30, 2)            # BI_RLE4
    struct.pack_into('<I', header, 34, len(stream))
    struct.pack_into('<I', header, 2, len(header) + len(stream))
    open(out, 'wb').write(header + stream)


def top_down(src, out):
    data, offset, width, height, bpp = parts(src)
    stride = (width * bpp + 31) // 32 * 4
    rows = [data[offset + r * stride: offset + (r + 1) * stride] for r in range(height)]
    header = data[:offset]
    struct.pack_into('<i', header, 22, -height)
    open(out, 'wb').write(header + b''.join(reversed(rows)) + data[offset + height * stride:])


def widen(src, out):
    data, offset, width, height, bpp = parts(src)
    assert bpp == 24, bpp
    stride = (width * 24 + 31) // 32 * 4
    pixels = bytearray()
    for r in range(height):
        line = data[offset + r * stride:]
        for x in range(width):
            pixels += line[3 * x:3 * x + 3] + b'\0'
    header = data[:offset]
    struct.pack_into('<H', header, 28, 32)
    struct.pack_into('<I', header, 34, len(pixels))
    struct.pack_into('<I', header, 2, len(header) + len(pixels))
    open(out, 'wb').write(header + pixels)


four_bit(sys.argv[1], sys.argv[2])
rle4(sys.argv[2], sys.argv[3])
top_down(sys.argv[4], sys.argv[5])
widen(sys.argv[4], sys.argv[6])
