"""Prints the contrast ratio of a box's text against its fill in a
screenshot region (x y width height): the fill is the region's most common
colour, the text its colour farthest from the fill, each by its relative
luminance (1 to 21)."""
import collections
import subprocess
import sys


def luminance(rgb):
    def channel(v):
        v /= 255.0
        return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(v) for v in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


shot, x, y, w, h = sys.argv[1], *map(int, sys.argv[2:6])
dump = subprocess.run(["convert", shot, "-crop", f"{w}x{h}+{x}+{y}", "-depth", "8", "txt:-"],
                      capture_output=True, text=True, check=True).stdout
pixels = []
for line in dump.splitlines()[1:]:
    colour = line.split("(")[1].split(")")[0].split(",")[:3]
    pixels.append(tuple(int(float(c)) for c in colour))
fill = collections.Counter(pixels).most_common(1)[0][0]
text = max(pixels, key=lambda p: abs(luminance(p) - luminance(fill)))
light, dark = sorted((luminance(fill), luminance(text)), reverse=True)
print(f"{(light + 0.05) / (dark + 0.05):.2f}")
