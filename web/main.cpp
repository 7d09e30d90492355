#include <emscripten.h>

#include <exception>
#include <string>

#include "console/console.h"
#include "console/printer_port.h"
#include "console/program_end.h"
#include "shell/contact_setting.h"
#include "shell/main_menu.h"
#include "web/page.h"
#include "web/page_printer.h"
#include "web/page_terminal.h"

using namespace parchmentwardenry;

// What the page calls (web/page.js).
extern "C" {

// Runs the program from its menu to its end, which leaves the last screen on view. The page
// runs it again when asked.
EMSCRIPTEN_KEEPALIVE void runProgram() {
  PageTerminal terminal;
  PagePrinter device;
  try {
    Console console(terminal);
    PrinterPort printer(device, terminal);
    MainMenu menu(console, printer, build_settings::contactDetails);
    menu.run();
  } catch (const ProgramEnd&) {
  } catch (const std::exception& unexpected) {
    page::showCause(std::string("The program failed: ") + unexpected.what());
  }
  terminal.paint();
}

}  // extern "C"
