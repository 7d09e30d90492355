"""Puts the web page together as one file: the template with the style sheets, the font, the
terminal's theme and the scripts inlined, so that it opens from file:// with no network."""
import argparse
import base64
import re


def script_text(path):
    with open(path, encoding="utf-8") as source:
        text = source.read()
    # A source map is of no use inline, and a closing tag would end the inline script early.
    text = re.sub(r"//# sourceMappingURL=\S+\s*$", "", text)
    return text.replace("</script", "<\\/script")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--output", required=True)
    parser.add_argument("--template", required=True)
    parser.add_argument("--css", action="append", default=[])
    parser.add_argument("--script", action="append", default=[])
    parser.add_argument("--font", required=True)
    parser.add_argument("--theme", required=True)
    arguments = parser.parse_args()

    with open(arguments.font, "rb") as font:
        font_data = base64.b64encode(font.read()).decode("ascii")
    css = ""
    for path in arguments.css:
        with open(path, encoding="utf-8") as sheet:
            css += sheet.read()
    css = css.replace("@@FONT@@", font_data).replace("</style", "<\\/style")
    with open(arguments.theme, encoding="utf-8") as theme:
        theme_text = theme.read().strip()
    scripts = "\n".join(
        "<script>\n" + script_text(path) + "\n</script>" for path in arguments.script)
    with open(arguments.template, encoding="utf-8") as template:
        page = template.read()
    for mark, text in (("@@CSS@@", css), ("@@THEME@@", theme_text), ("@@SCRIPTS@@", scripts)):
        page = page.replace(mark, text, 1)
    with open(arguments.output, "w", encoding="utf-8") as output:
        output.write(page)


if __name__ == "__main__":
    main()
