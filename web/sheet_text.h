#pragma once

#include <string>
#include <string_view>

namespace parchmentwardenry {

// The text a page shows for the bytes a sheet sent the printer: its lines in UTF-8, each ended by
// a line feed, the printer's carriage returns taken out and each code page 437 character as the
// PC shows it.
std::string sheetText(std::string_view printed);

}  // namespace parchmentwardenry
