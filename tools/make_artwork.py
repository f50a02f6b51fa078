#!/usr/bin/python3
"""Draws the program's icon (32 x 32 and 16 x 16) and the maker's logo (234 x 60) into
resources/. The artwork is the project's own: a family of speed-torque curves."""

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


def icon(size):
    scale = 8
    big = size * scale
    image = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((0, 0, big - 1, big - 1), radius=big // 6, fill=(250, 250, 244, 255),
                           outline=INK, width=scale)
    margin = big * 0.16
    box = (margin, margin, big - margin, big - margin)
    draw.line([(box[0], box[3]), (box[2], box[3])], fill=INK, width=scale * 2)
    draw.line([(box[0], box[1]), (box[0], box[3])], fill=INK, width=scale * 2)
    for sk, colour in zip((0.25, 0.5, 1.0), CURVES):
        draw.line(curve_points(box, sk), fill=colour, width=int(scale * 2.2), joint="curve")
    return image.resize((size, size), Image.LANCZOS)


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
    icon(32).save(RESOURCES / "icon-32.png")
    icon(16).save(RESOURCES / "icon-16.png")
    logo().save(RESOURCES / "logo.png")
