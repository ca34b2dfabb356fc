#!/usr/bin/env python3
"""Writes tiklar.exe's icon, 32 by 32 pixels in 256 colours, from the
trainer's 32-pixel PNG (a palette image): win/tiklar.ico."""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, 'rb').read()
    pos, chunks = 8, {}
    idat = b''
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IDAT':
            idat += body
        else:
            chunks[kind] = body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', chunks[b'IHDR'])
    assert depth == 8 and colour == 3 and interlace == 0, 'an 8-bit palette PNG is expected'
    raw = zlib.decompress(idat)
    rows, prev, stride = [], bytearray(width), width
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - 1] if x else 0
            up = prev[x]
            upleft = prev[x - 1] if x else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - upleft
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - upleft)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else upleft)) & 255
        rows.append(bytes(line))
        prev = line
    palette = chunks[b'PLTE']
    alpha = chunks.get(b'tRNS', b'')
    return width, height, rows, palette, alpha


def write_ico(path, width, height, rows, palette, alpha):
    colours = [palette[i:i + 3] for i in range(0, len(palette), 3)]
    colours += [b'\0\0\0'] * (256 - len(colours))
    table = b''.join(bytes((c[2], c[1], c[0], 0)) for c in colours)
    pixels = b''.join(rows[y] for y in range(height - 1, -1, -1))
    mask_stride = ((width + 31) // 32) * 4
    mask = b''
    for y in range(height - 1, -1, -1):
        bits = bytearray(mask_stride)
        for x in range(width):
            index = rows[y][x]
            if index < len(alpha) and alpha[index] < 128:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    header = struct.pack('<IiiHHIIiiII', 40, width, height * 2, 1, 8, 0,
                         len(pixels) + len(mask), 0, 0, 256, 0)
    image = header + table + pixels + mask
    directory = struct.pack('<HHH', 0, 1, 1) + struct.pack(
        '<BBBBHHII', width, height, 0, 0, 1, 8, len(image), 6 + 16)
    open(path, 'wb').write(directory + image)


if __name__ == '__main__':
    source = sys.argv[1] if len(sys.argv) > 1 else 'app/icons/tiklar-32.png'
    target = sys.argv[2] if len(sys.argv) > 2 else 'win/tiklar.ico'
    write_ico(target, *read_png(source))
