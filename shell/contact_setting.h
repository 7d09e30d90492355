#pragma once

#include "shell/contact_details.h"

// The maker's contact lines, fixed when a front end is built (cmake/settings.cmake): each
// program's build defines them from shell/contact_setting.cpp.in.
namespace parchmentwardenry::build_settings {

extern const ContactDetails contactDetails;

}  // namespace parchmentwardenry::build_settings
