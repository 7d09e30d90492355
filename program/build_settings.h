#pragma once

#include <string>
#include <vector>

#include "program/destination_choice.h"
#include "shell/contact_setting.h"

// Values fixed when the program is built (see cmake/settings.cmake); the contact lines are
// shell/contact_setting.h's.
namespace parchmentwardenry::build_settings {

extern const char* const programVersion;
// Where sheets go, as the build read PARCHMENTWARDENRY_PRINTER.
extern const PrinterSetting printer;
// The text options lp is handed, each after a -o of its own, as the build split its setting.
extern const std::vector<std::string> spoolerOptions;
extern const int printerTimeoutSeconds;

}  // namespace parchmentwardenry::build_settings
