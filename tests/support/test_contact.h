#pragma once

#include "shell/contact_details.h"

namespace parchmentwardenry::testing {

// The contact lines the unit and fuzz tests give the program.
inline constexpr ContactDetails testContact{
    .personName = "Quill Ashgrove",
    .streetLine = "17 Lantern Row",
    .cityLine = "Millbrook, Vale Province",
    .postalCode = "00000-0000",
    .dataPhone = "555-0199",
};

}  // namespace parchmentwardenry::testing
