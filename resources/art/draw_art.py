#!/usr/bin/env python3
"""Draws Tolvan's artwork (program icon, main view picture, start button) as PNG files.

Plain Python, no imaging library: shapes are filled on a supersampled canvas and averaged down.
Run from the repository root: python3 resources/art/draw_art.py
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

TEAL = (31, 95, 107, 255)
TEAL_DARK = (20, 64, 72, 255)
GOLD = (226, 168, 40, 255)
GOLD_DARK = (170, 118, 16, 255)
BILL = (170, 214, 160, 255)
BILL_DARK = (92, 150, 90, 255)
WHITE = (250, 250, 246, 255)
GREY = (70, 76, 82, 255)
GREY_LIGHT = (200, 206, 210, 255)
LCD = (120, 200, 120, 255)


class Canvas:
    def __init__(self, width, height, scale):
        self.w, self.h, self.s = width, height, scale
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * scale * height * scale)]

    def fill(self, inside, box, colour):
        x0, y0, x1, y1 = (int(v * self.s) for v in box)
        r, g, b, a = (c / 255.0 for c in colour)
        W = self.w * self.s
        for y in range(max(0, y0), min(self.h * self.s, y1 + 1)):
            fy = (y + 0.5) / self.s
            for x in range(max(0, x0), min(W, x1 + 1)):
                if inside((x + 0.5) / self.s, fy):
                    p = self.px[y * W + x]
                    p[0] = r * a + p[0] * (1 - a)
                    p[1] = g * a + p[1] * (1 - a)
                    p[2] = b * a + p[2] * (1 - a)
                    p[3] = a + p[3] * (1 - a)

    def circle(self, cx, cy, radius, colour):
        self.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius,
                  (cx - radius - 1, cy - radius - 1, cx + radius + 1, cy + radius + 1), colour)

    def rect(self, x0, y0, x1, y1, colour, radius=0.0):
        def inside(x, y):
            if not (x0 <= x <= x1 and y0 <= y <= y1):
                return False
            dx = max(x0 + radius - x, 0, x - (x1 - radius))
            dy = max(y0 + radius - y, 0, y - (y1 - radius))
            return dx * dx + dy * dy <= radius * radius
        self.fill(inside, (x0 - 1, y0 - 1, x1 + 1, y1 + 1), colour)

    def polygon(self, points, colour):
        def inside(x, y):
            hit = False
            n = len(points)
            for i in range(n):
                ax, ay = points[i]
                bx, by = points[(i + 1) % n]
                if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                    hit = not hit
            return hit
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.fill(inside, (min(xs) - 1, min(ys) - 1, max(xs) + 1, max(ys) + 1), colour)

    def save(self, path):
        s = self.s
        W = self.w * s
        rows = []
        for y in range(self.h):
            row = bytearray([0])
            for x in range(self.w):
                acc = [0.0, 0.0, 0.0, 0.0]
                for sy in range(s):
                    for sx in range(s):
                        p = self.px[(y * s + sy) * W + x * s + sx]
                        for i in range(4):
                            acc[i] += p[i]
                n = s * s
                alpha = acc[3] / n
                if alpha > 0:
                    rgb = [min(255, round(acc[i] / n / alpha * 255)) for i in range(3)]
                else:
                    rgb = [0, 0, 0]
                row += bytes(rgb + [round(alpha * 255)])
            rows.append(bytes(row))
        write_png(path, self.w, self.h, b"".join(rows))


def write_png(path, width, height, raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def coin(c, cx, cy, r):
    c.circle(cx, cy, r, GOLD_DARK)
    c.circle(cx, cy, r * 0.86, GOLD)
    c.circle(cx, cy, r * 0.62, GOLD_DARK)
    c.circle(cx, cy, r * 0.52, GOLD)


def icon(size):
    c = Canvas(size, size, 4)
    u = size / 64.0
    c.rect(2 * u, 2 * u, 62 * u, 62 * u, TEAL_DARK, 12 * u)
    c.rect(4 * u, 4 * u, 60 * u, 60 * u, TEAL, 10 * u)
    c.rect(24 * u, 12 * u, 56 * u, 34 * u, BILL_DARK, 3 * u)
    c.rect(26 * u, 14 * u, 54 * u, 32 * u, BILL, 2 * u)
    c.circle(40 * u, 23 * u, 5 * u, BILL_DARK)
    coin(c, 24 * u, 40 * u, 15 * u)
    return c


def view_picture():
    w, h = 260, 180
    c = Canvas(w, h, 3)
    # The vending machine: body, glass with three product rows, the payment panel.
    c.rect(20, 10, 150, 172, GREY, 8)
    c.rect(30, 22, 112, 150, GREY_LIGHT, 4)
    colours = [(214, 80, 64, 255), (64, 128, 200, 255), (236, 190, 60, 255)]
    for row in range(3):
        for col in range(3):
            x = 38 + col * 25
            y = 32 + row * 38
            c.rect(x, y, x + 18, y + 26, colours[(row + col) % 3], 3)
        c.rect(34, 62 + row * 38, 108, 65 + row * 38, GREY, 1)
    c.rect(118, 24, 142, 36, LCD, 2)
    c.rect(124, 46, 136, 62, (40, 44, 48, 255), 2)
    c.rect(129, 48, 131, 60, GREY_LIGHT, 1)
    c.rect(120, 130, 140, 150, (40, 44, 48, 255), 3)
    # The cable to the Tester, and the Tester with its status light.
    c.rect(150, 138, 196, 142, (40, 44, 48, 255), 2)
    c.rect(190, 120, 248, 160, TEAL_DARK, 6)
    c.rect(193, 123, 245, 157, TEAL, 5)
    c.circle(235, 132, 4, LCD)
    c.rect(200, 144, 230, 150, TEAL_DARK, 2)
    # Money on its way in.
    coin(c, 200, 62, 20)
    c.rect(186, 14, 246, 40, BILL_DARK, 3)
    c.rect(188, 16, 244, 38, BILL, 2)
    c.circle(216, 27, 6, BILL_DARK)
    return c


def start_bitmap():
    # 16 x 16 on black: the black turns into the button face colour.
    c = Canvas(16, 16, 1)
    c.rect(0, 0, 15.99, 15.99, (0, 0, 0, 255))
    c.polygon([(4, 2), (13, 8), (4, 14)], (24, 140, 60, 255))
    c.polygon([(5, 4), (11, 8), (5, 12)], (60, 190, 90, 255))
    return c


if __name__ == "__main__":
    out = os.path.dirname(HERE)
    icon(64).save(os.path.join(out, "tolvan.png"))
    icon(256).save(os.path.join(out, "tolvan-256.png"))
    view_picture().save(os.path.join(out, "view.png"))
    start_bitmap().save(os.path.join(out, "start.png"))
