#include "sheets/assets_sheet.h"

namespace parchmentwardenry {

namespace {

constexpr std::string_view title =
    "Equiptment List: (Weapons per level __/__  Non-Proficiency Penilty _____)";
// Under "Equiptment List:".
constexpr std::string_view titleRule = "----------------";
// Printed above and below the header.
constexpr std::string_view rule =
    "-------------------------------------------------------------------------";
constexpr std::string_view header =
    "    Item Name   :Location: Weight ::   Magic Items    :Location: Weight :";
constexpr std::string_view row =
    "________________:________:________::__________________:________:________:";
constexpr int rows = 55;

constexpr SheetLine layout[] = {
    {title}, {titleRule}, {rule}, {header}, {rule}, {row, rows},
};

}  // namespace

constinit const SheetLayout assetsSheet = layout;

}  // namespace parchmentwardenry
