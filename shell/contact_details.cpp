#include "shell/contact_details.h"

namespace parchmentwardenry {

namespace {

// The texts before the phone number and before the name. The build reads these two lines to
// check that the data-line text of its contact lines fits a row.
constexpr std::string_view beforePhone = "(DATA) ";
constexpr std::string_view beforeName = ". and Leave a message to ";

}  // namespace

std::string dataLineText(const ContactDetails& contact) {
  return std::string(beforePhone) + std::string(contact.dataPhone) + std::string(beforeName) +
         std::string(contact.personName);
}

}  // namespace parchmentwardenry
