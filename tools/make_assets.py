#!/usr/bin/python3
"""Draws the pictures in assets/: the two badges, the style-2 icon and the hand pointer, each
once at its own size and once at twice that size ("@2x") for screens of more than one device
pixel per pixel, and the window icon in every size the icon theme gets. Needs Debian's
python3-pil and fonts-wqy-microhei; the build itself needs neither, since the results are
committed. Run it again after changing the artwork:

    tools/make_assets.py
"""

import re
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

ASSETS = Path(__file__).resolve().parent.parent / "assets"
FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
# Shapes are drawn this many times larger and scaled down, which gives them soft edges.
SCALE = 8

GREY_BADGE = (226, 228, 231)
GREY_BORDER = (168, 172, 178)
GREY_FACE = (150, 154, 160)
GREY_TEXT = (72, 76, 82)
YELLOW_BADGE = (255, 246, 196)
YELLOW_BORDER = (231, 196, 92)
BLUE_FACE = (38, 120, 214)
BLUE_RIM = (22, 78, 156)
RED_TEXT = (214, 24, 24)
WHITE = (255, 255, 255)

ONLINE_DELAYS = [1000, 500, 100, 100, 100, 100, 1000]
STYLE2_DELAYS = [2000, 0, 0, 0, 0, 0, 0]


# The device pixels per pixel each picture is drawn for; 2 is saved with "@2x" in its name.
RATIOS = [1, 2]


def file_name(stem, suffix, ratio):
    return f"{stem}{'' if ratio == 1 else f'@{ratio}x'}.{suffix}"


def smooth(size, draw, ratio=1):
    """Calls draw(ImageDraw, scale) on an enlarged transparent canvas and returns it at size
    times ratio; draw gives its coordinates in pixels of size."""
    big = Image.new("RGBA", (size[0] * ratio * SCALE, size[1] * ratio * SCALE), (0, 0, 0, 0))
    draw(ImageDraw.Draw(big), SCALE * ratio)
    return big.resize((size[0] * ratio, size[1] * ratio), Image.LANCZOS)


def scaled(box, s):
    return [round(v * s) for v in box]


def badge_shape(size, fill, border, ratio):
    def draw(d, s):
        d.rounded_rectangle(scaled((0, 0, size[0], size[1]), s), radius=4 * s, fill=border)
        d.rounded_rectangle(scaled((1, 1, size[0] - 1, size[1] - 1), s), radius=3 * s, fill=fill)
    return smooth(size, draw, ratio)


def face(size, origin, diameter, fill, rim, pose, ratio):
    """A round face. pose: eyes 'open', 'half' or 'shut'; gaze -1/0/1; lift in pixels; grin."""
    x0, y0 = origin[0], origin[1] - pose.get("lift", 0)

    def draw(d, s):
        d.ellipse(scaled((x0, y0, x0 + diameter, y0 + diameter), s), fill=rim)
        d.ellipse(scaled((x0 + 1, y0 + 1, x0 + diameter - 1, y0 + diameter - 1), s), fill=fill)
        gaze = pose.get("gaze", 0) * 0.8
        eye_y = y0 + diameter * 0.40
        for eye_x in (x0 + diameter * 0.34, x0 + diameter * 0.66):
            cx = eye_x + gaze
            height = {"open": 1.5, "half": 0.8, "shut": 0.35}[pose.get("eyes", "open")]
            d.ellipse(scaled((cx - 1.0, eye_y - height, cx + 1.0, eye_y + height), s), fill=WHITE)
        mouth = (x0 + diameter * 0.28, y0 + diameter * 0.42, x0 + diameter * 0.72, y0 + diameter * 0.80)
        span = (20, 160) if pose.get("grin") else (35, 145)
        d.arc(scaled(mouth, s), span[0], span[1], fill=WHITE, width=max(1, round(0.9 * s)))
    return smooth(size, draw, ratio)


def text_layer(size, origin, text, colour, ratio):
    """The text set anew at the ratio's size, so its strokes are hinted for those pixels."""
    layer = Image.new("RGBA", (size[0] * ratio, size[1] * ratio), (0, 0, 0, 0))
    font = ImageFont.truetype(FONT, 12 * ratio)
    ImageDraw.Draw(layer).text((origin[0] * ratio, origin[1] * ratio), text, font=font, fill=colour + (255,))
    return layer


def flatten(layers):
    picture = layers[0].copy()
    for layer in layers[1:]:
        picture.alpha_composite(layer)
    return picture


def to_palette(frames, transparent):
    """Gives every frame one shared palette; with transparent, index 255 is the see-through colour."""
    strip = Image.new("RGB", (frames[0].width, frames[0].height * len(frames)))
    for i, frame in enumerate(frames):
        strip.paste(frame.convert("RGB"), (0, i * frame.height))
    palette = strip.quantize(colors=255, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    # Index 255 is reserved for transparency; its colour is what viewers without it show.
    entries = palette.getpalette()[: 255 * 3] + list(WHITE)
    palette.putpalette(entries)
    result = []
    for frame in frames:
        indexed = frame.convert("RGB").quantize(palette=palette, dither=Image.Dither.NONE)
        if transparent:
            see_through = frame.getchannel("A").point(lambda a: 255 if a < 128 else 0)
            indexed.paste(255, mask=see_through)
        result.append(indexed)
    return result


def save_gif(path, frames, delays, transparent):
    indexed = to_palette(frames, transparent)
    options = {"optimize": False}
    if transparent:
        options["transparency"] = 255
    if len(frames) > 1:
        options.update(save_all=True, append_images=indexed[1:], duration=delays, loop=0, disposal=2)
    indexed[0].save(path, **options)
    check_gif(path, frames[0].size, delays, transparent)


def gif_blocks(data):
    """Yields ("size", (w, h)), ("control", (delay_ms, transparent)), ("loop", n), ("frame", None)."""
    assert data[:6] in (b"GIF87a", b"GIF89a"), "not a GIF file"
    yield "size", (int.from_bytes(data[6:8], "little"), int.from_bytes(data[8:10], "little"))
    position = 13
    if data[10] & 0x80:
        position += 3 << ((data[10] & 7) + 1)

    def skip_sub_blocks(at):
        while data[at]:
            at += data[at] + 1
        return at + 1

    while data[position] != 0x3B:
        if data[position] == 0x21:
            label = data[position + 1]
            if label == 0xF9:
                flags = data[position + 3]
                delay = int.from_bytes(data[position + 4:position + 6], "little") * 10
                yield "control", (delay, bool(flags & 1))
            elif label == 0xFF and data[position + 3:position + 14] == b"NETSCAPE2.0":
                yield "loop", int.from_bytes(data[position + 16:position + 18], "little")
            position = skip_sub_blocks(position + 2)
        elif data[position] == 0x2C:
            yield "frame", None
            flags = data[position + 9]
            position += 10
            if flags & 0x80:
                position += 3 << ((flags & 7) + 1)
            position = skip_sub_blocks(position + 1)
        else:
            raise AssertionError(f"unexpected GIF block {data[position]:#x}")


def check_gif(path, size, delays, transparent):
    """Reads the written bytes back: Pillow's writer must have kept size, frames, delays, loop
    and transparency exactly."""
    blocks = list(gif_blocks(path.read_bytes()))
    assert blocks[0] == ("size", size), (path, blocks[0])
    controls = [value for kind, value in blocks if kind == "control"]
    frames = [kind for kind, _ in blocks if kind == "frame"]
    loops = [value for kind, value in blocks if kind == "loop"]
    assert len(frames) == len(delays), (path, len(frames))
    if transparent or len(delays) > 1:
        assert controls == [(delay, transparent) for delay in delays], (path, controls)
    else:
        assert not any(see_through for _, see_through in controls), path
    # A loop count of 0 means for ever; a single picture carries none.
    assert loops == ([0] if len(delays) > 1 else []), (path, loops)


def offline_badge(ratio):
    size = (77, 18)
    background = Image.new("RGBA", (size[0] * ratio, size[1] * ratio), WHITE + (255,))
    frame = flatten([
        background,
        badge_shape(size, GREY_BADGE, GREY_BORDER, ratio),
        face(size, (3, 2), 14, GREY_FACE, GREY_TEXT, {"eyes": "half"}, ratio),
        text_layer(size, (21, 2), "给我留言", GREY_TEXT, ratio),
    ])
    save_gif(ASSETS / file_name("offline", "gif", ratio), [frame], [0], transparent=False)


ONLINE_POSES = [
    {},
    {"gaze": 1},
    {"eyes": "half"},
    {"eyes": "shut"},
    {"eyes": "half", "lift": 1},
    {"lift": 1},
    {"grin": True},
]


def online_badge(ratio):
    size = (77, 19)
    badge = badge_shape(size, YELLOW_BADGE, YELLOW_BORDER, ratio)
    words = text_layer(size, (21, 3), "和我联系", RED_TEXT, ratio)
    frames = [flatten([badge, face(size, (3, 3), 14, BLUE_FACE, BLUE_RIM, pose, ratio), words])
              for pose in ONLINE_POSES]
    save_gif(ASSETS / file_name("online", "gif", ratio), frames, ONLINE_DELAYS, transparent=True)


def style2_icon(ratio):
    size = (16, 16)
    frames = [face(size, (1, 1), 14, BLUE_FACE, BLUE_RIM, pose, ratio) for pose in ONLINE_POSES]
    save_gif(ASSETS / file_name("style2", "gif", ratio), frames, STYLE2_DELAYS, transparent=True)


def icon_sizes():
    """The window icon's and the hicolor theme's sizes, one file a size, as the build lists them."""
    listed = re.search(r"set\(CORVELLA_ICON_SIZES ([0-9 ]+)\)", (ASSETS / "CMakeLists.txt").read_text())
    return [int(size) for size in listed.group(1).split()]


def window_icon(size):
    """A blue tile with a white speech bubble holding a code mark, drawn on a 32-unit grid."""
    unit = size / 32

    def draw(d, s):
        s *= unit
        d.rounded_rectangle(scaled((1, 1, 31, 31), s), radius=7 * s, fill=BLUE_RIM)
        d.rounded_rectangle(scaled((2, 2, 30, 30), s), radius=6 * s, fill=BLUE_FACE)
        d.rounded_rectangle(scaled((6, 7, 26, 22), s), radius=4 * s, fill=WHITE)
        d.polygon([tuple(scaled(p, s)) for p in ((10, 21), (16, 21), (9, 27))], fill=WHITE)
        line = round(1.8 * s)
        d.line([tuple(scaled(p, s)) for p in ((13, 11.5), (10, 14.5), (13, 17.5))], fill=BLUE_FACE, width=line)
        d.line([tuple(scaled(p, s)) for p in ((19, 11.5), (22, 14.5), (19, 17.5))], fill=BLUE_FACE, width=line)
        d.line([tuple(scaled(p, s)) for p in ((17.2, 11), (14.8, 18))], fill=RED_TEXT, width=line)
    smooth((size, size), draw).save(ASSETS / f"corvella-{size}.png", optimize=True)


# White inside of the hand, as (left, top, right, bottom) rows of pixels, both ends included.
HAND_INSIDE = [
    (5, 1, 6, 12),    # index finger, its tip touching the hot spot's row
    (8, 6, 9, 12),    # middle finger
    (11, 7, 12, 12),  # ring finger
    (14, 9, 15, 12),  # little finger
    (1, 10, 2, 11),   # thumb, leaning out to the left
    (2, 12, 3, 13),
    (2, 13, 15, 14),  # palm
    (3, 15, 15, 17),
    (4, 18, 15, 19),
    (5, 20, 14, 21),
    (5, 23, 14, 26),  # cuff, parted from the palm by a line
]


def hand_pointer(ratio):
    """Two colours with a mask: the inside white, every pixel within ratio steps of it black,
    the rest clear. At twice the size the outline keeps its width and its corners are cut, so
    the fingers come out rounder than the small hand doubled."""
    inside = {(x, y) for left, top, right, bottom in HAND_INSIDE
              for x in range(left * ratio, (right + 1) * ratio) for y in range(top * ratio, (bottom + 1) * ratio)}
    steps = [(dx, dy) for dx in range(-ratio, ratio + 1) for dy in range(-ratio, ratio + 1)
             if 0 < abs(dx) + abs(dy) <= ratio]
    outline = {(x + dx, y + dy) for x, y in inside for dx, dy in steps} - inside
    hand = Image.new("RGBA", (32 * ratio, 32 * ratio), (0, 0, 0, 0))
    for point in outline:
        hand.putpixel(point, (0, 0, 0, 255))
    for point in inside:
        hand.putpixel(point, WHITE + (255,))
    assert hand.getpixel((5 * ratio, 0)) == (0, 0, 0, 255), "the fingertip must be at the hot spot"
    hand.save(ASSETS / file_name("hand", "png", ratio))


if __name__ == "__main__":
    for picture_ratio in RATIOS:
        offline_badge(picture_ratio)
        online_badge(picture_ratio)
        style2_icon(picture_ratio)
        hand_pointer(picture_ratio)
    for icon_size in icon_sizes():
        window_icon(icon_size)
