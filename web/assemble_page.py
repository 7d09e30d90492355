"""Puts the web page together as one file: the template with the style sheets, the font, the
page's facts, the program's wasm and the scripts inlined, so that it opens from file:// with no
network.

The scripts run in the order given. A classic script (--script) is taken as it is. An ES module
(--module) whose one export is `export{local as Name}`, with no imports, becomes a classic script
that defines the global Name. The page's own units (--unit) are joined, in order, into one classic
script: one strict function whose scope they share, so that a unit names what the units before it
declared, and nothing of theirs is a global. A module, or a unit, that imports or exports anything
else is refused: an inline script can import nothing."""
import argparse
import base64
import hashlib
import json
import re

from fontTools.ttLib import TTFont

# Where a script would import or export: import declarations and calls, import.meta, exports.
IMPORT_OR_EXPORT = re.compile(r"(?<![\w$.])(import|export)(?![\w$])\s*[\w${*(\"'`.]")


def script_text(path):
    with open(path, encoding="utf-8") as source:
        text = source.read()
    # A source map is of no use inline, and a closing tag would end the inline script early: in
    # a string, a template or a regular expression, "<\/" is the same text.
    text = re.sub(r"//# sourceMappingURL=\S+\s*$", "", text)
    return re.sub(r"</(script)", r"<\\/\1", text, flags=re.IGNORECASE)


def refuse_imports(path, text, what):
    if IMPORT_OR_EXPORT.search(text):
        raise SystemExit(f"{path}: not {what}")


def module_as_script(path):
    """An ES module whose one export is `export{local as Name}` as a classic script that defines
    the global Name: the page's scripts are inline, and an inline module cannot be imported."""
    text = script_text(path)
    exported = re.search(r"export\s*\{\s*([\w$]+)\s+as\s+([\w$]+)\s*\};?\s*$", text)
    what = "a module with one export and no imports"
    if not exported:
        raise SystemExit(f"{path}: not {what}")
    refuse_imports(path, text[:exported.start()], what)
    local, name = exported.groups()
    return (f"var {name} = (function () {{\n'use strict';\n{text[:exported.start()]}\n"
            f"return {local};\n}})();")


def joined_units(paths):
    texts = []
    for path in paths:
        text = script_text(path)
        refuse_imports(path, text, "a unit of the page: it imports or exports")
        texts.append(text)
    return "(function () {\n'use strict';\n" + "\n".join(texts) + "\n})();"


def font_facts(path, family):
    """The font's advance and box, in ems, as every engine measures them at a whole size."""
    font = TTFont(path)
    em = font["head"].unitsPerEm
    advances = {width for width, _ in font["hmtx"].metrics.values() if width}
    if len(advances) != 1:
        raise SystemExit(f"{path}: not a monospaced font")
    return {"family": family, "advance": advances.pop() / em, "ascent": font["hhea"].ascent / em,
            "descent": -font["hhea"].descent / em}


# An inline script that runs: one with no type; data blocks (JSON, the wasm) have theirs.
INLINE_SCRIPT = re.compile(r"<script>(.*?)</script>", re.DOTALL)


def script_hashes(page):
    """The sources of the page's policy for its inline scripts: each one's SHA-256, as the
    Content-Security-Policy names a script it lets run."""
    hashes = (hashlib.sha256(text.encode("utf-8")).digest() for text in INLINE_SCRIPT.findall(page))
    return " ".join(f"'sha256-{base64.b64encode(digest).decode('ascii')}'" for digest in hashes)


def base64_of(path):
    with open(path, "rb") as data:
        return base64.b64encode(data.read()).decode("ascii")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--output", required=True)
    parser.add_argument("--template", required=True)
    parser.add_argument("--css", action="append", default=[])
    parser.add_argument("--script", action="append", dest="scripts", default=[],
                        type=script_text)
    parser.add_argument("--module", action="append", dest="scripts",
                        type=module_as_script)
    parser.add_argument("--unit", action="append", default=[])
    parser.add_argument("--wasm", required=True)
    parser.add_argument("--font", required=True)
    parser.add_argument("--font-family", required=True)
    parser.add_argument("--facts", required=True)
    arguments = parser.parse_args()

    with open(arguments.facts, encoding="utf-8") as facts_file:
        facts = json.load(facts_file)
    facts["font"] = font_facts(arguments.font, arguments.font_family)
    css = ""
    for path in arguments.css:
        with open(path, encoding="utf-8") as sheet:
            css += sheet.read()
    for mark, text in (("@@FONT@@", base64_of(arguments.font)),
                       ("@@FONT_FAMILY@@", arguments.font_family),
                       ("@@FONT_ADVANCE@@", repr(facts["font"]["advance"]))):
        css = css.replace(mark, text)
    css = re.sub(r"</(style)", r"<\\/\1", css, flags=re.IGNORECASE)
    scripts = arguments.scripts + ([joined_units(arguments.unit)] if arguments.unit else [])
    with open(arguments.template, encoding="utf-8") as template:
        page = template.read()
    marks = (("@@CSS@@", css),
             ("@@FACTS@@", json.dumps(facts, ensure_ascii=False).replace("</", "<\\/")),
             ("@@WASM@@", base64_of(arguments.wasm)),
             ("@@SCRIPTS@@", "\n".join(f"<script>\n{text}\n</script>" for text in scripts)))
    for mark, text in marks:
        page = page.replace(mark, text, 1)
    # Last, once every script is in: the policy names them by their hashes.
    page = page.replace("@@SCRIPT_HASHES@@", script_hashes(page), 1)
    with open(arguments.output, "w", encoding="utf-8") as output:
        output.write(page)


if __name__ == "__main__":
    main()
