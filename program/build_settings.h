#pragma once

#include "shell/contact_details.h"

// Values fixed when the program is built (see cmake/settings.cmake).
namespace parchmentwardenry::build_settings {

extern const char* const programVersion;
extern const char* const printerPath;
// The text options lp is handed, separated by blanks.
extern const char* const spoolerOptions;
extern const int printerTimeoutSeconds;
extern const ContactDetails contactDetails;

}  // namespace parchmentwardenry::build_settings
