#include "sheets/room_sheet.h"

namespace parchmentwardenry {

namespace {

constexpr std::string_view title = "Dungeon Master's Rooms Sheet-";
constexpr std::string_view ruleAbove =
    "-----------------------------------------------------------------------";
constexpr std::string_view header =
    "Area ID:Trap Location:Monsters:Treasures:Secret Doors:Special Features:";
// One hyphen shorter than the rule above the header.
constexpr std::string_view ruleBelow =
    "----------------------------------------------------------------------";
constexpr std::string_view row =
    "_______:_____________:________:_________:____________:________________:";
constexpr int rows = 53;

constexpr SheetLine layout[] = {
    {""}, {title}, {ruleAbove}, {header}, {ruleBelow}, {row, rows},
};

}  // namespace

constinit const SheetLayout roomSheet = layout;

}  // namespace parchmentwardenry
