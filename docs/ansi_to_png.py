#!/usr/bin/python3
"""Turn a colour capture of a terminal (tmux capture-pane -p -e) into a PNG.

    ansi_to_png.py CAPTURE.txt OUT.png [COLUMNS ROWS]

Each cell is drawn with DejaVu Sans Mono in the PC's colours, so the picture
shows the game as a colour terminal does (blinking text is drawn steady).
"""
import re
import sys

from PIL import Image, ImageDraw, ImageFont

# The PC's eight dark colours, as the terminal's first eight ANSI colours.
PALETTE = [(0, 0, 0), (170, 0, 0), (0, 170, 0), (170, 85, 0),
           (0, 0, 170), (170, 0, 170), (0, 170, 170), (170, 170, 170),
           (85, 85, 85), (255, 85, 85), (85, 255, 85), (255, 255, 85),
           (85, 85, 255), (255, 85, 255), (85, 255, 255), (255, 255, 255)]
DEFAULT_FG, DEFAULT_BG = PALETTE[7], PALETTE[0]
SGR = re.compile(r"\x1b\[([0-9;]*)m")


def colour_256(n):
    if n < 16:
        return PALETTE[n]
    if n < 232:
        n -= 16
        levels = [0, 95, 135, 175, 215, 255]
        return (levels[n // 36], levels[n // 6 % 6], levels[n % 6])
    grey = 8 + (n - 232) * 10
    return (grey, grey, grey)


def apply_sgr(params, state):
    codes = [int(p) if p else 0 for p in params.split(";")] if params else [0]
    i = 0
    while i < len(codes):
        c = codes[i]
        if c == 0:
            state.update(fg=DEFAULT_FG, bg=DEFAULT_BG, reverse=False)
        elif c == 7:
            state["reverse"] = True
        elif c == 27:
            state["reverse"] = False
        elif 30 <= c <= 37:
            state["fg"] = PALETTE[c - 30]
        elif c == 39:
            state["fg"] = DEFAULT_FG
        elif 40 <= c <= 47:
            state["bg"] = PALETTE[c - 40]
        elif c == 49:
            state["bg"] = DEFAULT_BG
        elif 90 <= c <= 97:
            state["fg"] = PALETTE[c - 90 + 8]
        elif 100 <= c <= 107:
            state["bg"] = PALETTE[c - 100 + 8]
        elif c in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
            state["fg" if c == 38 else "bg"] = colour_256(codes[i + 2])
            i += 2
        elif c in (38, 48) and i + 4 < len(codes) and codes[i + 1] == 2:
            state["fg" if c == 38 else "bg"] = tuple(codes[i + 2:i + 5])
            i += 4
        i += 1


def parse(text, columns, rows):
    grid = [[(" ", DEFAULT_FG, DEFAULT_BG)] * columns for _ in range(rows)]
    state = dict(fg=DEFAULT_FG, bg=DEFAULT_BG, reverse=False)
    for y, line in enumerate(text.split("\n")[:rows]):
        x, pos = 0, 0
        while pos < len(line):
            m = SGR.match(line, pos)
            if m:
                apply_sgr(m.group(1), state)
                pos = m.end()
                continue
            if line[pos] == "\x1b":  # some other sequence: skip its letter
                end = re.compile(r"\x1b[\[\]()]?[0-9;?]*[A-Za-z]").match(line, pos)
                pos = end.end() if end else pos + 1
                continue
            if x < columns:
                fg, bg = state["fg"], state["bg"]
                if state["reverse"]:
                    fg, bg = bg, fg
                grid[y][x] = (line[pos], fg, bg)
            x += 1
            pos += 1
    return grid


# Dot k of a braille cell (bit k of the character's offset from U+2800):
# its column and its row of four.
BRAILLE_DOTS = [(0, 0), (0, 1), (0, 2), (1, 0), (1, 1), (1, 2), (0, 3), (1, 3)]


def draw_braille(draw, bits, px, py, cw, ch, fill):
    """Draws braille dots, which DejaVu Sans Mono has no glyphs for."""
    radius = max(1, cw // 6)
    for bit, (column, row) in enumerate(BRAILLE_DOTS):
        if bits & (1 << bit):
            cx = px + cw * (1 + 2 * column) // 4
            cy = py + ch * (1 + 2 * row) // 8
            draw.ellipse([cx - radius, cy - radius, cx + radius, cy + radius], fill=fill)


def render(grid, out):
    font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", 16)
    left, top, right, bottom = font.getbbox("M")
    cw, ch = right, 19
    image = Image.new("RGB", (cw * len(grid[0]) + 16, ch * len(grid) + 16), DEFAULT_BG)
    draw = ImageDraw.Draw(image)
    for y, row in enumerate(grid):
        for x, (char, fg, bg) in enumerate(row):
            px, py = 8 + x * cw, 8 + y * ch
            draw.rectangle([px, py, px + cw - 1, py + ch - 1], fill=bg)
            if 0x2801 <= ord(char) <= 0x28FF:
                draw_braille(draw, ord(char) - 0x2800, px, py, cw, ch, fg)
            elif char != " ":
                draw.text((px, py), char, font=font, fill=fg)
    image.save(out)


def main():
    columns = int(sys.argv[3]) if len(sys.argv) > 3 else 80
    rows = int(sys.argv[4]) if len(sys.argv) > 4 else 25
    with open(sys.argv[1], encoding="utf-8") as f:
        render(parse(f.read(), columns, rows), sys.argv[2])


if __name__ == "__main__":
    main()
