#include "shell/contact_details.h"

namespace parchmentwardenry {

std::string dataLineText(const ContactDetails& contact) {
  return "(DATA) " + std::string(contact.dataPhone) + ". and Leave a message to " +
         std::string(contact.personName);
}

}  // namespace parchmentwardenry
