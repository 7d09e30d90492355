"""The print host of the page's tests: a WebKitGTK web view that shows the page and prints what
the page prints, through WebKitGTK's own printing, to PDF files with no dialog.

  print_host.py --page URL --paper A4|Letter --margins default|none --output DIR

The web view answers the page's window.print() by printing on the paper, with the print settings'
default margins for that paper or with none, to DIR/print-N.pdf. The host reads scripts to run in
the page from its input, one JSON object a line ({"id": N, "script": BODY}, BODY a function body
whose promise is awaited), and writes one JSON object a line: {"id": N, "value": ...} or
{"id": N, "error": TEXT} for each script, {"printed": FILE, "margins": [TOP, RIGHT, BOTTOM, LEFT]}
(in points) for each print written. It ends at the end of its input.
"""

import argparse
import json
import os
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("WebKit2", "4.1")
from gi.repository import GLib, Gtk, WebKit2  # noqa: E402

PAPERS = {"A4": Gtk.PAPER_NAME_A4, "Letter": Gtk.PAPER_NAME_LETTER}
SIDES = ("top", "right", "bottom", "left")
# Ahead of the page's own scripts: its uncaught errors, for the tests to read.
RECORD_ERRORS = """
window.pageErrors = [];
window.addEventListener('error', (event) => window.pageErrors.push(event.message));
window.addEventListener('unhandledrejection', (event) =>
    window.pageErrors.push(String(event.reason && event.reason.message || event.reason)));
"""


def say(message):
    sys.stdout.write(json.dumps(message) + "\n")
    sys.stdout.flush()


class PrintHost:
    def __init__(self, arguments):
        self.arguments = arguments
        self.prints = 0
        self.view = WebKit2.WebView()
        self.view.get_user_content_manager().add_script(WebKit2.UserScript.new(
            RECORD_ERRORS, WebKit2.UserContentInjectedFrames.TOP_FRAME,
            WebKit2.UserScriptInjectionTime.START, None, None))
        window = Gtk.OffscreenWindow()
        window.set_default_size(1024, 700)
        window.add(self.view)
        window.show_all()
        self.window = window
        self.view.connect("print", self.print_sheet)
        self.view.load_uri(arguments.page)
        GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, self.read)

    def page_setup(self):
        paper = Gtk.PaperSize.new(PAPERS[self.arguments.paper])
        setup = Gtk.PageSetup()
        setup.set_paper_size_and_default_margins(paper)
        if self.arguments.margins == "none":
            for side in SIDES:
                getattr(setup, "set_%s_margin" % side)(0, Gtk.Unit.POINTS)
        return setup

    def print_sheet(self, view, operation):
        setup = self.page_setup()
        self.prints += 1
        output = os.path.join(self.arguments.output, "print-%d.pdf" % self.prints)
        if os.path.exists(output):
            os.remove(output)
        settings = Gtk.PrintSettings()
        settings.set_printer("Print to File")
        settings.set(Gtk.PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf")
        settings.set(Gtk.PRINT_SETTINGS_OUTPUT_URI, GLib.filename_to_uri(output, None))
        settings.set_paper_size(setup.get_paper_size())
        operation.set_print_settings(settings)
        operation.set_page_setup(setup)
        margins = [getattr(setup, "get_%s_margin" % side)(Gtk.Unit.POINTS) for side in SIDES]
        operation.connect("finished", lambda _: say({"printed": output, "margins": margins}))
        operation.connect("failed", lambda _, error: say({"printed": None, "error": str(error)}))
        operation.print_()
        return True

    def read(self, source, condition):
        line = sys.stdin.readline()
        if not line:
            Gtk.main_quit()
            return False
        request = json.loads(line)
        self.view.call_async_javascript_function(
            request["script"], -1, None, None, None, None, self.answer, request["id"])
        return True

    def answer(self, view, result, request):
        try:
            value = view.call_async_javascript_function_finish(result)
            text = value.to_json(0)
            say({"id": request, "value": None if text is None else json.loads(text)})
        except GLib.Error as error:
            say({"id": request, "error": error.message})


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--paper", choices=PAPERS, required=True)
    parser.add_argument("--margins", choices=("default", "none"), required=True)
    parser.add_argument("--output", required=True)
    arguments = parser.parse_args()
    Gtk.init([])
    PrintHost(arguments)
    Gtk.main()


if __name__ == "__main__":
    main()
