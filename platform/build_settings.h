#pragma once

#include "shell/contact_details.h"

// Values fixed when the program is built (see cmake/settings.cmake).
namespace parchmentwardenry::build_settings {

extern const char* const programVersion;
extern const char* const printerPath;
extern const int printerTimeoutSeconds;
extern const ContactDetails contactDetails;

}  // namespace parchmentwardenry::build_settings
