#!/usr/bin/env python3
"""Renders pictures of kelvo-visualizer with rsvg-convert and checks that the
pixels show what each picture must: the observer, the bold chords on the sun
line of the expected answer, the sun line itself, and the marked maximum.

    pixels.py FILE.svg...

The positions come from the SVG (the elements named map-observer,
map-chord-N and maximum); the colours are read from the rendered PNG, which
is decoded here with zlib alone."""
import math
import os
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

SVG = "{http://www.w3.org/2000/svg}"
OBSERVER = (0xD6, 0x27, 0x28)
CHORD = (0x1F, 0x3F, 0xBF)
SUN = (0xFF, 0x8C, 0x00)
MAXIMUM = (0x2C, 0xA0, 0x2C)


def read_png(path):
    """Width, height and rows of (r, g, b) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and interlace == 0, header
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev, at = [], bytearray(stride), 0
    for _ in range(height):
        kind = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        rows.append(line)
        prev = line

    def pixel(x, y):
        x, y = int(round(x)), int(round(y))
        line = rows[y]
        r, g, b = line[x * channels:x * channels + 3]
        if channels == 4:  # over white
            alpha = line[x * channels + 3] / 255
            r, g, b = (round(v * alpha + 255 * (1 - alpha)) for v in (r, g, b))
        return (r, g, b)

    return width, height, pixel


def near(a, b, tolerance=40):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def check(svg_path):
    failures = []
    root = ET.parse(svg_path).getroot()
    named = {e.get("id"): e for e in root.iter() if e.get("id")}
    with tempfile.TemporaryDirectory() as tmp:
        png = os.path.join(tmp, "picture.png")
        subprocess.run(["rsvg-convert", svg_path, "-o", png], check=True)
        width, height, pixel = read_png(png)
    assert (width, height) == (int(root.get("width")), int(root.get("height")))

    observer = named.get("map-observer")
    if observer is None:
        return ["no observer in the picture"]
    ox, oy = float(observer.get("cx")), float(observer.get("cy"))
    if not near(pixel(ox, oy), OBSERVER):
        failures.append(f"the observer at {ox},{oy} shows {pixel(ox, oy)}")

    chords = [e for k, e in sorted(named.items()) if k.startswith("map-chord-")]
    if not chords:
        failures.append("no chord drawn")
    shown = 0
    for chord in chords:
        x1, y1, x2, y2 = (float(chord.get(k)) for k in ("x1", "y1", "x2", "y2"))
        # The chord lies on the sun line through the observer.
        cross = (x1 - ox) * (y2 - oy) - (y1 - oy) * (x2 - ox)
        if abs(cross) > 2 * max(1.0, math.hypot(x2 - x1, y2 - y1)) * 1.5:
            failures.append(f"chord {chord.get('id')} is off the sun line")
        mx, my = (x1 + x2) / 2, (y1 + y2) / 2
        if math.hypot(mx - ox, my - oy) > 7 and near(pixel(mx, my), CHORD):
            shown += 1
    if chords and shown == 0:
        failures.append("no chord shows in its bold colour")

    # The sun line: its colour along the line through the observer, toward
    # the first chord.
    if chords:
        x1, y1, x2, y2 = (float(chords[0].get(k)) for k in ("x1", "y1", "x2", "y2"))
        fx, fy = (x1 - ox, y1 - oy) if math.hypot(x1 - ox, y1 - oy) > 1 else (x2 - ox, y2 - oy)
        length = math.hypot(fx, fy)
        if length > 0:
            ux, uy = fx / length, fy / length
            seen = 0
            for sign in (1, -1):
                for step in range(8, 600):
                    x, y = ox + sign * ux * step, oy + sign * uy * step
                    if not (21 <= x <= 538 and 21 <= y <= 538):
                        break
                    if near(pixel(x, y), SUN, 60):
                        seen += 1
            if seen < 5:
                failures.append("the sun line does not show")

    maximum = named.get("maximum")
    if maximum is None:
        failures.append("no marked maximum")
    else:
        mx, my = float(maximum.get("cx")), float(maximum.get("cy"))
        if not near(pixel(mx, my), MAXIMUM):
            failures.append(f"the maximum at {mx},{my} shows {pixel(mx, my)}")
        # It marks the highest point of the line of the totals.
        line = next(e for e in root.iter(SVG + "polyline"))
        points = [tuple(map(float, p.split(","))) for p in line.get("points").split()]
        top = min(y for _, y in points)
        if not any(abs(x - mx) < 0.6 and abs(y - my) < 0.6 for x, y in points if y == top):
            failures.append(f"the maximum at {mx},{my} is not the line's highest point")
    return failures


def main():
    failed = 0
    for path in sys.argv[1:]:
        failures = check(path)
        for f in failures:
            print(f"FAIL: {path}: {f}")
        if not failures:
            print(f"ok: {path}")
        failed += bool(failures)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
