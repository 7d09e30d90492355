#include "shell/sheet_table.h"

#include <cstddef>
#include <iterator>

#include "sheets/assets_sheet.h"
#include "sheets/character_sheet.h"
#include "sheets/encounter_table.h"
#include "sheets/monster_sheet.h"
#include "sheets/room_sheet.h"
#include "sheets/spell_book.h"

namespace parchmentwardenry {

namespace {

template <void (*print)(PrinterPort&)>
SheetPrinting withoutQuestions(Console&) {
  return print;
}

SheetPrinting askingCharacterTraits(Console& console) {
  return [traits = askCharacterTraits(console)](PrinterPort& printer) {
    printCharacterSheet(printer, traits);
  };
}

// In SheetKind's order, which is the menu's.
constexpr SheetEntry sheets[] = {
    {SheetKind::Assets, 'A', "Print one Player's Assets Sheet", "assets sheet",
     "One Assets sheet is about to be printed. Do you wish to about", 67, std::nullopt,
     withoutQuestions<printAssetsSheet>},
    {SheetKind::Character, 'C', "Print one Character Sheet", "character sheet",
     "One character sheet is about to be printed. Do you wish to abort?", 65,
     "Printing in progress.. Please wait.", askingCharacterTraits},
    {SheetKind::Room, 'D', "Print one Dungeon Master's Room Info Sheet", "room sheet",
     "One Dungeon Master Sheet about to be printed. Do you wish to abort", 68,
     "Printing... Please Wait.", withoutQuestions<printRoomSheet>},
    {SheetKind::Monster, 'M', "Print one Monster Information Sheet", "monster sheet",
     "One Monster Information sheet is about to be printed. Do you wish to abort", 75, std::nullopt,
     withoutQuestions<printMonsterSheet>},
    {SheetKind::Encounter, 'R', "Print one Random Encounter Chart", "random encounter table",
     "One random monster chart is about to be printed. Do you wish to abort?", 70, std::nullopt,
     withoutQuestions<printEncounterTable>},
    {SheetKind::SpellBook, 'S', "Print one Spell Book", "spell book",
     "One Spell Book is about to be printed. Do you wish to abort?", 61, std::nullopt,
     withoutQuestions<printSpellBook>},
};

constexpr bool inKindOrder() {
  for (std::size_t i = 0; i < std::size(sheets); ++i) {
    if (static_cast<std::size_t>(sheets[i].kind) != i) return false;
  }
  return true;
}
static_assert(inKindOrder() &&
              std::size(sheets) == static_cast<std::size_t>(SheetKind::SpellBook) + 1);

}  // namespace

std::span<const SheetEntry> sheetTable() {
  return sheets;
}

const SheetEntry& sheetEntry(SheetKind kind) {
  return sheets[static_cast<std::size_t>(kind)];
}

}  // namespace parchmentwardenry
