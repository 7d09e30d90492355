#include "sheets/monster_sheet.h"

namespace parchmentwardenry {

namespace {

constexpr std::string_view title = " Monster Information Sheets. (DM ONLY)";
constexpr std::string_view header =
    "Name:    :AC :HD :Move:Attacks   :Damage   :Save:Moral:Int:Align:XP:# Appear:";
constexpr std::string_view rule =
    "----------------------------------------------------------------------------:";
constexpr std::string_view row =
    "_________:___:___:____:__________:_________:____:_____:___:_____:__:________:";
constexpr int rows = 54;

constexpr SheetLine layout[] = {
    {title},
    {header},
    {rule},
    {row, rows},
};

}  // namespace

constinit const SheetLayout monsterSheet = layout;

}  // namespace parchmentwardenry
