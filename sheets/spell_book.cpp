#include "sheets/spell_book.h"

namespace parchmentwardenry {

namespace {

constexpr std::string_view title =
    "Spell Book:   (Bonus Spell ___/___/___   Spell Fail _____%   Learn Spell ___%)";
constexpr std::string_view titleRule =
    "-----------   (Min. Spell _____   Max Spell _____  Spell Level ____)";
// Spell levels 1 to 6.
constexpr std::string_view lowerHeader =
    ":1st Level   :2nd Level   :3rd Level   :4th Level   :5th Level   :6th Level";
constexpr std::string_view lowerRow =
    ":_:__________:_:__________:_:__________:_:__________:_:__________:_:______";
constexpr int lowerRows = 22;
// Spell levels 7 to 9.
constexpr std::string_view upperHeader = ":7th Level   :8th Level   :9th Level   :";
constexpr std::string_view upperRow = ":_:__________:_:__________:_:___________";
constexpr int upperRows = 19;

constexpr SheetLine layout[] = {
    {title}, {titleRule},   {lowerHeader},         {lowerRow, lowerRows},
    {""},    {upperHeader}, {upperRow, upperRows}, {""},
};

}  // namespace

constinit const SheetLayout spellBook = layout;

}  // namespace parchmentwardenry
