#!/usr/bin/python3
"""Draws the program's icon and the maker's logo (234 x 60) into resources/. The artwork is the
project's own: a family of speed-torque curves.

The icon has one source, the scalable quorvane.svg written here; every pixel size a desktop asks
for (16 to 256) is rendered from it by rsvg-convert (librsvg2-bin).
"""

import subprocess
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

RESOURCES = Path(__file__).resolve().parent.parent / "resources"
INK = (20, 40, 90, 255)
CURVES = [(0, 110, 0, 255), (170, 40, 20, 255), (30, 70, 160, 255)]


def kloss(s, sk):
    return 2.0 / (s / sk + sk / s)


def curve_points(box, sk, samples=60):
    """One Kloss curve from the synchronous point down to standstill, in the box
    (left, top, right, bottom): torque to the right, slip downward."""
    left, top, right, bottom = box
    points = [(left, top)]
    for j in range(1, samples + 1):
        s = j / samples
        points.append((left + (right - left) * kloss(s, sk) / 2.2, top + (bottom - top) * s))
    return points


ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def svg_colour(rgba):
    return "#%02x%02x%02x" % rgba[:3]


def icon_svg():
    """The icon on a 256-unit square: a card with the two axes and three stage curves. Strokes are
    broad enough to stay visible at 16 pixels."""
    size = 256
    margin = size * 0.16
    box = (margin, margin, size - margin, size - margin)
    parts = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">',
        '  <title>Quorvane</title>',
        f'  <rect x="8" y="8" width="240" height="240" rx="40" fill="#fafaf4" '
        f'stroke="{svg_colour(INK)}" stroke-width="14"/>',
        f'  <path d="M {box[0]:.1f} {box[1]:.1f} V {box[3]:.1f} H {box[2]:.1f}" fill="none" '
        f'stroke="{svg_colour(INK)}" stroke-width="16" stroke-linecap="square"/>',
    ]
    for sk, colour in zip((0.25, 0.5, 1.0), CURVES):
        points = " ".join(f"{x:.1f},{y:.1f}" for x, y in curve_points(box, sk))
        parts.append(f'  <polyline points="{points}" fill="none" stroke="{svg_colour(colour)}" '
                     'stroke-width="13" stroke-linejoin="round" stroke-linecap="round"/>')
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def render_icon(svg, size, png):
    subprocess.run(["rsvg-convert", "--width", str(size), "--height", str(size),
                    "--output", str(png), str(svg)], check=True)


def logo():
    scale = 4
    width, height = 234 * scale, 60 * scale
    image = Image.new("RGBA", (width, height), (250, 250, 244, 255))
    draw = ImageDraw.Draw(image)
    box = (10 * scale, 8 * scale, 62 * scale, 52 * scale)
    draw.line([(box[0], box[3]), (box[2], box[3])], fill=INK, width=2 * scale)
    draw.line([(box[0], box[1]), (box[0], box[3])], fill=INK, width=2 * scale)
    for sk, colour in zip((0.25, 0.5, 1.0), CURVES):
        draw.line(curve_points(box, sk), fill=colour, width=int(2.5 * scale), joint="curve")
    font_path = "/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc"
    font = ImageFont.truetype(font_path, 26 * scale, index=2)  # the Simplified Chinese face
    small = ImageFont.truetype(font_path, 11 * scale, index=2)
    draw.text((74 * scale, 4 * scale), "Quorvane", font=font, fill=INK)
    draw.text((76 * scale, 38 * scale), "起动特性曲线", font=small, fill=(90, 90, 90, 255))
    return image.resize((234, 60), Image.LANCZOS).convert("RGB")


if __name__ == "__main__":
    RESOURCES.mkdir(exist_ok=True)
    svg = RESOURCES / "quorvane.svg"
    svg.write_text(icon_svg())
    for size in ICON_SIZES:
        render_icon(svg, size, RESOURCES / f"icon-{size}.png")
    logo().save(RESOURCES / "logo.png")
