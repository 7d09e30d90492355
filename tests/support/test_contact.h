#pragma once

// The build writes default_contact.h beside the link to this folder.
#include "default_contact.h"

namespace parchmentwardenry::testing {

// The contact lines the unit and fuzz tests give the program: a build's defaults.
inline constexpr ContactDetails testContact = defaultContact;

}  // namespace parchmentwardenry::testing
