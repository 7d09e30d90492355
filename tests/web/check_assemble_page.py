"""The page's assembly makes an ES module a classic script that defines its one export, joins the
page's units into one script whose scope they share, and refuses a module or unit it cannot make a
script of, naming it. What it makes never closes its inline script early. The font it is given,
as cut for the page, has an advance of half an em and a box of half an em above the baseline, and
its full-cell glyphs stand in the row of two boxes, centred. The page's policy names its inline
scripts by their hashes.

    check_assemble_page.py ASSEMBLE_PAGE NODE"""
import os
import subprocess
import sys
import tempfile

assemble_path, node = sys.argv[1:3]
sys.path.insert(0, os.path.dirname(os.path.abspath(assemble_path)))
import assemble_page  # noqa: E402

CLOSING = '"</script><script>globalThis.broken=1</SCRIPT >"'

# A module, or units, with what the classic script leaves in a global, run as a page runs it, in
# JSON; None where it is refused.
MODULES = [
    # Module code is strict, and stays so.
    ("const t=(function(){return this===undefined})();export{t as Strict};", "Strict", "true"),
    ("let q=2;const s=q*3;export{s as Seen};\n//# sourceMappingURL=seen.mjs.map\n", "Seen", "6"),
    (f"const t={CLOSING}.length;export{{t as Length}};", "Length", str(len(CLOSING) - 2)),
    ('import{x}from"./x.mjs";const t=x;export{t as Thing};', None, None),
    ('import * as x from "./x.mjs";const t=x.y;export{t as Thing};', None, None),
    ('import x from"./x.mjs";const t=x;export{t as Thing};', None, None),
    ('import"./x.mjs";const t=1;export{t as Thing};', None, None),
    ('const t=import.meta.url;export{t as Thing};', None, None),
    ("const t=1;export{t as Thing};export{t as Other};", None, None),
    ("const t=1;", None, None),
]
UNITS = [
    # Each unit names what the units before it declared; none of it is a global.
    (["class A { static n = 2; }", "const b = A.n * 3;",
      "globalThis.Seen = [b, typeof A, typeof globalThis.b];"],
     "Seen", '[6,"function","undefined"]'),
    (["const t = (function () { return this === undefined; })();", "globalThis.Strict = t;"],
     "Strict", "true"),
    ([f"globalThis.Length = {CLOSING}.length;"], "Length", str(len(CLOSING) - 2)),
    (["const a = 1;", "export {a};"], None, None),
    (['import {x} from "./x.mjs";'], None, None),
]


def assembled(folder, number, sources, make):
    paths = []
    for part, text in enumerate(sources):
        paths.append(os.path.join(folder, f"case{number}-{part}.mjs"))
        with open(paths[-1], "w", encoding="utf-8") as source:
            source.write(text)
    try:
        return make(paths), paths
    except SystemExit as refusal:
        return refusal, paths


failures = []
with tempfile.TemporaryDirectory() as folder:
    cases = [([module], name, value, lambda paths: assemble_page.module_as_script(paths[0]))
             for module, name, value in MODULES]
    cases += [(units, name, value, assemble_page.joined_units) for units, name, value in UNITS]
    for number, (sources, name, value, make) in enumerate(cases):
        script, paths = assembled(folder, number, sources, make)
        if isinstance(script, SystemExit):
            if name is not None or not any(path in str(script) for path in paths):
                failures.append(f"case {number}: refused with {script}")
            continue
        if name is None:
            failures.append(f"case {number}: not refused")
            continue
        if "</script" in script.lower():
            failures.append(f"case {number}: the script closes its element early")
        probe = f"{script}\nconsole.log(JSON.stringify(globalThis.{name}));"
        shown = subprocess.run([node, "-e", probe], capture_output=True, text=True)
        if shown.stdout.strip() != value:
            failures.append(f"case {number}: {name} is {shown.stdout.strip() or shown.stderr}")

# The policy names each inline script that runs by the SHA-256 of its text in UTF-8, in order;
# the page's data blocks run not, and are not named (the hashes as openssl gives them).
HASHED_PAGE = ('<script>a()</script><script type="application/json" id="facts">{}</script>'
               '<script>\nb("\u00e9")\n</script>')
hashes = assemble_page.script_hashes(HASHED_PAGE)
if hashes != ("'sha256-qVpDBgj7bpq5hMAcGp3AOc79J3Y1Z4HvySTwKrWDoy4=' "
              "'sha256-CW0w1yoxoJqggXVcNRxeK1N31Tl7v0W6kn3jGHdsPzE='"):
    failures.append(f"the scripts' hashes: {hashes}")

FONT_SOURCE = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
with tempfile.TemporaryDirectory() as folder:
    characters = os.path.join(folder, "characters.txt")
    with open(characters, "w", encoding="utf-8") as text:
        text.write("W\u2502\u2588\n")
    font = os.path.join(folder, "font.woff")
    cutter = os.path.join(os.path.dirname(assemble_path), "cut_font.py")
    cut = subprocess.run([sys.executable, cutter, FONT_SOURCE, characters, font],
                         capture_output=True, text=True)
    if cut.returncode or cut.stderr:
        failures.append(f"the font's cut: {cut.stderr}")
    else:
        facts = assemble_page.font_facts(font, "Family")
        if facts != {"family": "Family", "advance": 0.5, "ascent": 0.5, "descent": 0}:
            failures.append(f"the cut font's facts: {facts}")
        cut_font = assemble_page.TTFont(font)
        em = cut_font["head"].unitsPerEm
        glyphs = cut_font["glyf"]
        # The row is an em high, its baseline three quarters of an em down. The block fills it;
        # the line reaches past its top and bottom alike, by less than a tenth of an em, so that
        # it meets the line above and below it with no gap.
        for character, reach in (("\u2502", (0.001, 0.1)), ("\u2588", (0, 0.001))):
            glyph = glyphs[cut_font.getBestCmap()[ord(character)]]
            top, bottom = 0.75 - glyph.yMax / em, 0.75 - glyph.yMin / em
            if not (reach[0] <= -top < reach[1] and abs(top - (1 - bottom)) < 0.001):
                failures.append(f"U+{ord(character):04X} stands from {top:.3f} to {bottom:.3f} em")

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
