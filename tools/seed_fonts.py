#!/usr/bin/env python3
"""tools/seed_fonts.py: writes the first glyph art of the built-in fonts (content/fonts/*.font).

Run once by hand; the art is then edited as text. Seeds: Debian's console fonts (console-setup,
public domain) for the 8x8, text-box and headline fonts; the 5-row icon font and the widget
symbols are drawn here.
usage: seed_fonts.py CONSOLEFONTS_DIR OUTPUT_DIR
"""
import gzip
import os
import sys

CP437_LOW = [0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
             0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
             0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC]


def cp437(code):
    if code < 32:
        return CP437_LOW[code]
    if code == 127:
        return 0x2302
    return ord(bytes([code]).decode('cp437'))


def load_psf(path):
    data = gzip.open(path).read()
    mode, size = data[2], data[3]
    count = 512 if mode & 1 else 256
    glyphs = [data[4 + i * size:4 + (i + 1) * size] for i in range(count)]
    unicode, pos, glyph, in_seq = {}, 4 + count * size, 0, False
    while pos + 1 < len(data) and glyph < count:
        value = data[pos] | data[pos + 1] << 8
        pos += 2
        if value == 0xFFFF:
            glyph, in_seq = glyph + 1, False
        elif value == 0xFFFE:
            in_seq = True
        elif not in_seq:
            unicode.setdefault(value, glyph)
    return glyphs, unicode


def rows_of(glyph, width=8):
    return [''.join('#' if byte >> (7 - b) & 1 else '.' for b in range(width)) for byte in glyph]


def trim(rows):
    cols = [c for c in range(len(rows[0])) if any(r[c] == '#' for r in rows)]
    if not cols:
        return [''] * len(rows)
    return [r[cols[0]:cols[-1] + 1] for r in rows]


def widen(rows):
    return [''.join(ch * 2 for ch in r) for r in rows]


def write(path, header, glyphs):
    with open(path, 'w') as out:
        out.write(header)
        for code, width, rows in glyphs:
            shown = chr(code) if 33 <= code < 127 else ''
            out.write('\nglyph %d width %d%s\n' % (code, width, ('  ' + shown) if shown else ''))
            for r in rows:
                out.write((r or '.') + '\n')


def header(name, first, last, rows, bytes_per_row, note):
    return ('# %s\nname: %s\nfirst: %d\nlast: %d\nrows: %d\nbytesPerRow: %d\n'
            % (note, name, first, last, rows, bytes_per_row))


ICON = {
    ' ': ['...'] * 5, '!': ['.#.', '.#.', '.#.', '...', '.#.'], '"': ['#.#', '#.#', '...', '...', '...'],
    '#': ['#.#', '###', '#.#', '###', '#.#'], '$': ['.##', '##.', '.#.', '.##', '##.'],
    '%': ['#.#', '..#', '.#.', '#..', '#.#'], '&': ['.#.', '#.#', '.#.', '#.#', '.##'],
    "'": ['.#.', '.#.', '...', '...', '...'], '(': ['..#', '.#.', '.#.', '.#.', '..#'],
    ')': ['#..', '.#.', '.#.', '.#.', '#..'], '*': ['...', '#.#', '.#.', '#.#', '...'],
    '+': ['...', '.#.', '###', '.#.', '...'], ',': ['...', '...', '...', '.#.', '#..'],
    '-': ['...', '...', '###', '...', '...'], '.': ['...', '...', '...', '...', '.#.'],
    '/': ['..#', '..#', '.#.', '#..', '#..'], '0': ['###', '#.#', '#.#', '#.#', '###'],
    '1': ['.#.', '##.', '.#.', '.#.', '###'], '2': ['###', '..#', '###', '#..', '###'],
    '3': ['###', '..#', '.##', '..#', '###'], '4': ['#.#', '#.#', '###', '..#', '..#'],
    '5': ['###', '#..', '###', '..#', '###'], '6': ['###', '#..', '###', '#.#', '###'],
    '7': ['###', '..#', '.#.', '.#.', '.#.'], '8': ['###', '#.#', '###', '#.#', '###'],
    '9': ['###', '#.#', '###', '..#', '###'], ':': ['...', '.#.', '...', '.#.', '...'],
    ';': ['...', '.#.', '...', '.#.', '#..'], '<': ['..#', '.#.', '#..', '.#.', '..#'],
    '=': ['...', '###', '...', '###', '...'], '>': ['#..', '.#.', '..#', '.#.', '#..'],
    '?': ['###', '..#', '.#.', '...', '.#.'], '@': ['###', '#.#', '###', '#..', '.##'],
    'A': ['.#.', '#.#', '###', '#.#', '#.#'], 'B': ['##.', '#.#', '##.', '#.#', '##.'],
    'C': ['.##', '#..', '#..', '#..', '.##'], 'D': ['##.', '#.#', '#.#', '#.#', '##.'],
    'E': ['###', '#..', '##.', '#..', '###'], 'F': ['###', '#..', '##.', '#..', '#..'],
    'G': ['.##', '#..', '#.#', '#.#', '.##'], 'H': ['#.#', '#.#', '###', '#.#', '#.#'],
    'I': ['###', '.#.', '.#.', '.#.', '###'], 'J': ['..#', '..#', '..#', '#.#', '.#.'],
    'K': ['#.#', '#.#', '##.', '#.#', '#.#'], 'L': ['#..', '#..', '#..', '#..', '###'],
    'M': ['#...#', '##.##', '#.#.#', '#...#', '#...#'], 'N': ['#..#', '##.#', '#.##', '#..#', '#..#'],
    'O': ['.#.', '#.#', '#.#', '#.#', '.#.'], 'P': ['##.', '#.#', '##.', '#..', '#..'],
    'Q': ['.#.', '#.#', '#.#', '##.', '.##'], 'R': ['##.', '#.#', '##.', '#.#', '#.#'],
    'S': ['.##', '#..', '.#.', '..#', '##.'], 'T': ['###', '.#.', '.#.', '.#.', '.#.'],
    'U': ['#.#', '#.#', '#.#', '#.#', '###'], 'V': ['#.#', '#.#', '#.#', '#.#', '.#.'],
    'W': ['#...#', '#...#', '#.#.#', '##.##', '#...#'], 'X': ['#.#', '#.#', '.#.', '#.#', '#.#'],
    'Y': ['#.#', '#.#', '.#.', '.#.', '.#.'], 'Z': ['###', '..#', '.#.', '#..', '###'],
    '[': ['##', '#.', '#.', '#.', '##'], '\\': ['#..', '#..', '.#.', '..#', '..#'],
    ']': ['##', '.#', '.#', '.#', '##'], '^': ['.#.', '#.#', '...', '...', '...'],
    '_': ['...', '...', '...', '...', '###'], '`': ['#.', '.#', '..', '..', '..'],
    '{': ['.##', '.#.', '#..', '.#.', '.##'], '|': ['#', '#', '#', '#', '#'],
    '}': ['##.', '.#.', '..#', '.#.', '##.'], '~': ['....', '.#.#', '#.#.', '....', '....'],
}
DISK_ICON = ['#######', '#.###.#', '#######', '#.....#', '#######']


def icon_font():
    glyphs = []
    for code in range(32, 128):
        if code == 127:
            rows = DISK_ICON
        else:
            rows = ICON[chr(code).upper() if 'a' <= chr(code) <= 'z' else chr(code)]
        glyphs.append((code, len(rows[0]) + 1, rows))
    return glyphs


def triangle(up):
    rows = ['.' * (4 - i) + '#' * (2 * i + 1) + '.' * (4 - i) for i in range(5)]
    return (rows if up else rows[::-1]) + ['.........'] * 3


def side_triangle(left):
    rows = [('.' * (7 - n) + '#' * n if left else '..' + '#' * n).ljust(9, '.') for n in (1, 2, 3, 4, 3, 2, 1)]
    return rows + ['.........']


WIDGET_ART = {
    'E': ['........#', '.......##', '......##.', '#....##..', '##..##...', '.####....', '..##.....',
          '.........'],
    'F': ['##.....##', '.##...##.', '..##.##..', '...###...', '..##.##..', '.##...##.', '##.....##',
          '.........'],
    'G': ['..#####..', '.#.....#.', '#.......#', '#.......#', '#.......#', '.#.....#.', '..#####..',
          '.........'],
    'H': ['..#####..', '.#.....#.', '#..###..#', '#..###..#', '#..###..#', '.#.....#.', '..#####..',
          '.........'],
    'I': ['#########', '#.......#', '#.......#', '#.......#', '#.......#', '#.......#', '#########',
          '.........'],
}


def widget_font():
    glyphs = []
    for code in range(65, 96):
        ch = chr(code)
        if ch in 'AB':
            rows = triangle(ch == 'A')
        elif ch in 'CD':
            rows = side_triangle(ch == 'C')
        else:
            rows = WIDGET_ART.get(ch, ['.........'] * 8)
        glyphs.append((code, 9, rows))
    return glyphs


def text_box_font(vga8, uni):
    glyphs = []
    for code in range(32, 128):
        rows = trim(rows_of(vga8[uni[cp437(code)]])) + ['']
        width = 4 if code == 32 else min(8, len(rows[0]) + 1)
        glyphs.append((code, width, rows))
    return glyphs


# The few code page 437 characters the seed font lacks, drawn here.
SYSTEM_DRAWN = {
    0x10: ['#.......', '###.....', '#####...', '#######.', '#####...', '###.....', '#.......', '........'],
    0x11: ['......#.', '....###.', '..#####.', '#######.', '..#####.', '....###.', '......#.', '........'],
    0x9E: ['###.....', '#..#....', '#..#.#..', '###.###.', '#....#..', '#....#.#', '#.....#.', '........'],
    0xA9: ['........', '........', '######..', '##......', '##......', '........', '........', '........'],
    0xEC: ['........', '........', '.##.##..', '#..#..#.', '#..#..#.', '.##.##..', '........', '........'],
    0xEF: ['........', '.####...', '##..##..', '##..##..', '##..##..', '##..##..', '........', '........'],
    0xF0: ['........', '######..', '........', '######..', '........', '######..', '........', '........'],
}


def system_font(vga8, uni):
    glyphs = []
    for code in range(256):
        index = uni.get(cp437(code))
        rows = rows_of(vga8[index]) if index is not None else SYSTEM_DRAWN.get(code, ['........'] * 8)
        glyphs.append((code, 8, rows))
    return glyphs


ORNAMENT = [r.ljust(30, '.') for r in [
    '.............................', '.............##.............', '............####............',
    '...........##..##...........', '##########.##....##.#########', '###########......###########.',
    '.........##...##...##.......', '.........##...##...##.......', '###########......###########.',
    '##########.##....##.#########', '...........##..##...........', '............####............',
    '.............##.............', '.............................']]


def euro_font(bold14, uni):
    glyphs = []
    for code in range(32, 128):
        index = uni.get(cp437(code))
        rows = trim(widen(rows_of(bold14[index]))) if index is not None else [''] * 14
        width = 8 if code == 32 else len(rows[0]) + 2
        glyphs.append((code, width, rows))
    glyphs.append((128, 30, ORNAMENT))
    return glyphs


def main():
    src, out = sys.argv[1], sys.argv[2]
    vga8, uni8 = load_psf(os.path.join(src, 'Uni2-VGA8.psf.gz'))
    bold14, uni14 = load_psf(os.path.join(src, 'Lat15-TerminusBold14.psf.gz'))
    seed = 'seeded from Debian console-setup fonts (public domain) by tools/seed_fonts.py'
    write(os.path.join(out, 'textbox.font'), header('text box font', 32, 127, 9, 1, seed), text_box_font(vga8, uni8))
    write(os.path.join(out, 'icon2.font'), header('ICON FONT TWO', 32, 127, 5, 1, 'drawn for the issue'),
          icon_font())
    write(os.path.join(out, 'system8.font'), header('Larkspire 8x8', 0, 255, 8, 1, seed), system_font(vga8, uni8))
    write(os.path.join(out, 'euro3.font'), header('euro3', 32, 128, 14, 4, seed), euro_font(bold14, uni14))
    write(os.path.join(out, 'widget.font'), header('Widgit set for shell', 65, 95, 8, 2, 'drawn for the issue'),
          widget_font())


main()
