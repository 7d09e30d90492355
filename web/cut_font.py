"""Cuts the page's font: the monospaced font's glyphs for the characters the screens and sheets
show, set in an em of two advances, and a box of one advance, its baseline at the box's bottom.

At any whole font size, every engine then measures an advance of half the size and a box of half
the size in whole pixels, whatever each rounds: a cell of size / 2 by a row of size, two boxes,
comes out whole. The glyphs are lowered so that they stand in the row as the font's own ascent and
descent would set them. The font's box-drawing characters and blocks are drawn for a cell of its
own ascent and descent, shorter than the row: their tops and bottoms are moved onto the row's, the
lines' a little past them, so that each meets the next row's line with no gap, wherever an
engine's rounding puts the row's edge within a device pixel.

    cut_font.py SOURCE CHARACTERS OUTPUT"""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont
from fontTools.ttLib.scaleUpem import scale_upem

# The advance, in the font's units, that the font is scaled to first: even, so that the em of two
# advances is whole, and near the font's own em, so that the outlines hardly move.
ADVANCE = 1200
# The box-drawing characters, whose lines reach past the row's top and bottom by an overlap, in
# advances (a device pixel at the smallest cells, 6 pixels wide), which the terminal clips to its
# row; and the blocks, which fill the row. Sideways, the font's own overlap joins them already.
BOX_DRAWING = range(0x2500, 0x2580)
LINES_OVERLAP = 1 / 6
BLOCKS = range(0x2580, 0x25A0)


def advance_of(font):
    widths = {width for width, _ in font["hmtx"].metrics.values() if width}
    if len(widths) != 1:
        raise SystemExit(f"not a monospaced font: advances {sorted(widths)}")
    return widths.pop()


def lower_glyphs(font, units):
    glyphs = font["glyf"]
    for name in font.getGlyphOrder():
        glyph = glyphs[name]
        if glyph.numberOfContours > 0:
            glyph.coordinates.translate((0, -units))
            glyph.recalcBounds(glyphs)
    for name in font.getGlyphOrder():
        glyphs[name].recalcBounds(glyphs)


def set_box(font, ascent, descent):
    # Every engine reads one of these three: all say the same.
    hhea, os2 = font["hhea"], font["OS/2"]
    hhea.ascent, hhea.descent, hhea.lineGap = ascent, -descent, 0
    os2.sTypoAscender, os2.sTypoDescender, os2.sTypoLineGap = ascent, -descent, 0
    os2.usWinAscent, os2.usWinDescent = ascent, descent


def cell_glyphs(font, characters):
    cmap = font.getBestCmap()
    glyphs = font["glyf"]
    names = {cmap[code] for code in characters if code in cmap}
    return [name for name in names if glyphs[name].numberOfContours > 0]


def fill_cells(font, advance):
    """Moves the points of the box-drawing characters and blocks that lie on the top or bottom of
    the cell they are drawn for onto the row's, two advances high about the box of one, and the
    lines' an overlap past it."""
    glyphs = font["glyf"]
    drawn = [glyphs[name] for name in cell_glyphs(font, [*BOX_DRAWING, *BLOCKS])]
    if not drawn:
        return
    bottom, top = min(g.yMin for g in drawn), max(g.yMax for g in drawn)
    for characters, overlap in ((BOX_DRAWING, round(advance * LINES_OVERLAP)), (BLOCKS, 0)):
        edges = {bottom: -advance // 2 - overlap, top: advance + advance // 2 + overlap}
        for name in cell_glyphs(font, characters):
            glyph = glyphs[name]
            glyph.coordinates = type(glyph.coordinates)(
                [(x, edges.get(y, y)) for x, y in glyph.coordinates])
            glyph.recalcBounds(glyphs)


def main():
    source, characters, output = sys.argv[1:4]
    font = TTFont(source)
    with open(characters, encoding="utf-8") as text:
        wanted = text.read()
    options = subset.Options()
    options.layout_features = []
    options.hinting = False
    options.desubroutinize = True
    # FontForge's time stamps, which the subsetter would only warn of and drop.
    options.drop_tables += ["FFTM"]
    options.flavor = "woff"
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=wanted)
    subsetter.subset(font)

    own = advance_of(font)
    scale_upem(font, round(font["head"].unitsPerEm * ADVANCE / own))
    advance = advance_of(font)
    if advance % 2:
        raise SystemExit(f"an odd advance after scaling: {advance}")
    ascent, descent = font["hhea"].ascent, -font["hhea"].descent
    font["head"].unitsPerEm = 2 * advance
    # The row is two advances high; the font's own box centred in it sets the baseline, which a
    # box of one advance, baseline at its bottom, centred in the row, sets an advance and a half
    # down.
    lower_glyphs(font, (ascent - descent) // 2 - advance // 2)
    set_box(font, advance, 0)
    fill_cells(font, advance)
    font.flavor = "woff"
    font.save(output)


if __name__ == "__main__":
    main()
