#include "sheets/encounter_table.h"

namespace parchmentwardenry {

namespace {

constexpr std::string_view title = "Random Encounter Table";
constexpr std::string_view header =
    "Area       : Monster Name   : Roll: No. Appear:Misc. Information            :";
constexpr std::string_view rule =
    "-----------:----------------:-----:-----------:-----------------------------:";
constexpr std::string_view row =
    "___________:________________:__-__:___________:_____________________________:";
constexpr int rows = 51;

constexpr SheetLine layout[] = {
    {title},
    {header},
    {rule},
    {row, rows},
};

}  // namespace

constinit const SheetLayout encounterTable = layout;

}  // namespace parchmentwardenry
