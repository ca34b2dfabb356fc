#!/usr/bin/env python3
"""Saves the X screen (or one window) as a PNG: xwd takes it, this turns its
true-colour image into PNG. Used by the end-to-end test of tiklar.exe.
   screenshot.py OUT.png [xwd arguments...]"""
import struct
import subprocess
import sys
import zlib


def xwd_to_rgb(data):
    header = struct.unpack('>25I', data[:100])
    header_size, _, _, depth, width, height = header[:6]
    byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
    red_mask, green_mask, blue_mask = header[14], header[15], header[16]
    colours = header[19]
    if bits_per_pixel not in (24, 32):
        raise SystemExit('screenshot.py: only true-colour X screens are read, not %d bits' % bits_per_pixel)
    size = bits_per_pixel // 8
    pixels = data[header_size + colours * 12:]
    order = '<' if byte_order == 0 else '>'

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    rs, gs, bs = shift(red_mask), shift(green_mask), shift(blue_mask)
    rows = []
    for y in range(height):
        line = pixels[y * bytes_per_line:y * bytes_per_line + width * size]
        row = bytearray(1 + width * 3)
        for x in range(width):
            v = int.from_bytes(line[x * size:(x + 1) * size], 'little' if order == '<' else 'big')
            row[1 + 3 * x] = (v & red_mask) >> rs
            row[2 + 3 * x] = (v & green_mask) >> gs
            row[3 + 3 * x] = (v & blue_mask) >> bs
        rows.append(bytes(row))
    return width, height, b''.join(rows)


def write_png(path, width, height, raw):
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    with open(path, 'wb') as out:
        out.write(png)


def crop_to_windows(width, height, raw):
    """Cuts the empty black screen around the windows away."""
    stride = 1 + width * 3
    rows = [raw[y * stride + 1:(y + 1) * stride] for y in range(height)]
    used = [y for y, row in enumerate(rows) if row.strip(b'\0')]
    if not used:
        return width, height, raw
    top, bottom = used[0], used[-1] + 1
    left = min((len(row) - len(row.lstrip(b'\0'))) // 3 for row in rows[top:bottom] if row.strip(b'\0'))
    right = max((len(row.rstrip(b'\0')) + 2) // 3 for row in rows[top:bottom])
    cropped = b''.join(b'\0' + row[left * 3:right * 3] for row in rows[top:bottom])
    return right - left, bottom - top, cropped


def save(path, xwd_arguments=('-root',)):
    data = subprocess.run(['xwd', '-silent', *xwd_arguments], check=True, capture_output=True,
                          timeout=30).stdout
    write_png(path, *crop_to_windows(*xwd_to_rgb(data)))


if __name__ == '__main__':
    save(sys.argv[1], sys.argv[2:] or ['-root'])
