#pragma once

#include <string>
#include <string_view>

namespace parchmentwardenry {

// The maker's contact lines, fixed when the program is built.
struct ContactDetails {
  std::string_view personName;
  std::string_view streetLine;
  std::string_view cityLine;
  std::string_view postalCode;
  std::string_view dataPhone;  // the maker's data line, reached by modem
};

// "(DATA) <dataPhone>. and Leave a message to <personName>"
std::string dataLineText(const ContactDetails& contact);

}  // namespace parchmentwardenry
