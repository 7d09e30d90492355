"""Puts the web page together as one file: the template with the style sheets, the font, the
terminal's theme, the program's wasm and the scripts inlined, so that it opens from file:// with no
network."""
import argparse
import base64
import re


def script_text(path):
    with open(path, encoding="utf-8") as source:
        text = source.read()
    # A source map is of no use inline, and a closing tag would end the inline script early.
    text = re.sub(r"//# sourceMappingURL=\S+\s*$", "", text)
    return text.replace("</script", "<\\/script")


def base64_of(path):
    with open(path, "rb") as data:
        return base64.b64encode(data.read()).decode("ascii")


def module_as_script(path):
    """An ES module whose one export is `export{local as Name}` as a classic script that defines
    the global Name: the page's scripts are inline, and an inline module cannot be imported."""
    text = script_text(path)
    exported = re.search(r"export\s*\{\s*([\w$]+)\s+as\s+([\w$]+)\s*\};?\s*$", text)
    if not exported or re.search(r"\b(import|export)\s*[{*(]", text[:exported.start()]):
        raise SystemExit(f"{path}: not a module with one export and no imports")
    local, name = exported.groups()
    return (f"var {name} = (function () {{\n'use strict';\n{text[:exported.start()]}\n"
            f"return {local};\n}})();")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--output", required=True)
    parser.add_argument("--template", required=True)
    parser.add_argument("--css", action="append", default=[])
    # The scripts in the order they run: classic scripts, and ES modules made into such.
    parser.add_argument("--script", action="append", dest="scripts", default=[],
                        type=script_text)
    parser.add_argument("--module", action="append", dest="scripts",
                        type=module_as_script)
    parser.add_argument("--wasm", required=True)
    parser.add_argument("--font", required=True)
    parser.add_argument("--theme", required=True)
    arguments = parser.parse_args()

    font_data = base64_of(arguments.font)
    css = ""
    for path in arguments.css:
        with open(path, encoding="utf-8") as sheet:
            css += sheet.read()
    css = css.replace("@@FONT@@", font_data).replace("</style", "<\\/style")
    with open(arguments.theme, encoding="utf-8") as theme:
        theme_text = theme.read().strip()
    scripts = "\n".join("<script>\n" + text + "\n</script>" for text in arguments.scripts)
    with open(arguments.template, encoding="utf-8") as template:
        page = template.read()
    marks = (("@@CSS@@", css), ("@@THEME@@", theme_text), ("@@WASM@@", base64_of(arguments.wasm)),
             ("@@SCRIPTS@@", scripts))
    for mark, text in marks:
        page = page.replace(mark, text, 1)
    with open(arguments.output, "w", encoding="utf-8") as output:
        output.write(page)


if __name__ == "__main__":
    main()
