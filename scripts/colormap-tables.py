#!/usr/bin/env python3
"""Writes the control points of Spaceplot's height colour maps.

Each map is a ramp in CIELAB (D65): lightness L* rises linearly with the
height, hue and chroma follow a smooth path, and where a colour falls outside
sRGB its chroma alone is reduced until it fits, so that L* stays on the ramp.
The points are printed as 8-bit sRGB rows for spaceplot/ColorMap.cpp."""

import math

POINTS = 17  # 16 segments, linearly interpolated by the library


def lab_to_srgb(L, a, b):
    fy = (L + 16.0) / 116.0
    fx = fy + a / 500.0
    fz = fy - b / 200.0
    def finv(f):
        return f ** 3 if f ** 3 > 216.0 / 24389.0 else (116.0 * f - 16.0) / (24389.0 / 27.0)
    X, Y, Z = 0.95047 * finv(fx), 1.0 * finv(fy), 1.08883 * finv(fz)
    r = 3.2404542 * X - 1.5371385 * Y - 0.4985314 * Z
    g = -0.9692660 * X + 1.8760108 * Y + 0.0415560 * Z
    bl = 0.0556434 * X - 0.2040259 * Y + 1.0572252 * Z
    return r, g, bl


def encode(c):
    return 12.92 * c if c <= 0.0031308 else 1.055 * c ** (1 / 2.4) - 0.055


def in_gamut(rgb):
    return all(-1e-9 <= c <= 1 + 1e-9 for c in rgb)


def lch_point(L, C, h):
    # Chroma is halved towards grey until the colour fits, then refined.
    lo, hi = 0.0, C
    rad = math.radians(h)
    if not in_gamut(lab_to_srgb(L, C * math.cos(rad), C * math.sin(rad))):
        for _ in range(40):
            mid = (lo + hi) / 2
            if in_gamut(lab_to_srgb(L, mid * math.cos(rad), mid * math.sin(rad))):
                lo = mid
            else:
                hi = mid
        C = lo
    rgb = lab_to_srgb(L, C * math.cos(rad), C * math.sin(rad))
    return tuple(round(255 * min(1.0, max(0.0, encode(max(c, 0.0))))) for c in rgb)


def blue_green_yellow(t):
    # Dark blue-violet through blue and teal to green and a bright yellow.
    L = 16.0 + 74.0 * t
    h = 295.0 - 190.0 * t
    C = 48.0 * (1 - t) ** 2 + 2 * 36.0 * t * (1 - t) + 90.0 * t * t
    return lch_point(L, C, h)


def grey(t):
    return lch_point(10.0 + 85.0 * t, 0.0, 0.0)


for name, ramp in (("blue-green-yellow", blue_green_yellow), ("grey", grey)):
    print("//", name)
    for k in range(POINTS):
        r, g, b = ramp(k / (POINTS - 1))
        print("    {%d, %d, %d}," % (r, g, b))
