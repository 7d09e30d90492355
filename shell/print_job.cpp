#include "shell/print_job.h"

#include <array>
#include <functional>
#include <optional>
#include <string_view>

#include "sheets/assets_sheet.h"
#include "sheets/character_sheet.h"
#include "sheets/encounter_table.h"
#include "sheets/monster_sheet.h"
#include "sheets/room_sheet.h"
#include "sheets/spell_book.h"
#include "shell/recovery.h"

namespace parchmentwardenry {

namespace {

constexpr TextColor confirmationColor = 11;
constexpr TextColor answerColor = 15;
constexpr TextColor noticeColor = 2;
constexpr int confirmationRow = 1;

// Asks what the sheet needs to know, then returns the operation that prints it.
using PrepareSheet = std::function<void(PrinterPort&)> (*)(Console&);

struct JobRow {
  SheetKind kind;
  std::string_view jobName;  // what a print queue calls the job
  std::string_view confirmation;
  int answerColumn;
  std::optional<std::string_view> notice;
  PrepareSheet prepare;
};

template <void (*print)(PrinterPort&)>
std::function<void(PrinterPort&)> withoutQuestions(Console&) {
  return print;
}

std::function<void(PrinterPort&)> afterCharacterQuestions(Console& console) {
  return [traits = askCharacterTraits(console)](PrinterPort& printer) {
    printCharacterSheet(printer, traits);
  };
}

// One row for each kind, in SheetKind's order.
constexpr std::array<JobRow, sheetKindCount> jobRows = {{
    {SheetKind::Assets, "assets sheet",
     "One Assets sheet is about to be printed. Do you wish to about", 67, std::nullopt,
     withoutQuestions<printAssetsSheet>},
    {SheetKind::Character, "character sheet",
     "One character sheet is about to be printed. Do you wish to abort?", 65,
     "Printing in progress.. Please wait.", afterCharacterQuestions},
    {SheetKind::Room, "room sheet",
     "One Dungeon Master Sheet about to be printed. Do you wish to abort", 68,
     "Printing... Please Wait.", withoutQuestions<printRoomSheet>},
    {SheetKind::Monster, "monster sheet",
     "One Monster Information sheet is about to be printed. Do you wish to abort", 75, std::nullopt,
     withoutQuestions<printMonsterSheet>},
    {SheetKind::Encounter, "random encounter table",
     "One random monster chart is about to be printed. Do you wish to abort?", 70, std::nullopt,
     withoutQuestions<printEncounterTable>},
    {SheetKind::SpellBook, "spell book",
     "One Spell Book is about to be printed. Do you wish to abort?", 61, std::nullopt,
     withoutQuestions<printSpellBook>},
}};

constexpr bool inKindOrder() {
  for (std::size_t i = 0; i < jobRows.size(); ++i) {
    if (jobRows[i].kind != static_cast<SheetKind>(i)) return false;
  }
  return true;
}
static_assert(inKindOrder(), "every SheetKind needs its row, at its place");

// A kind outside SheetKind's values throws std::out_of_range.
const JobRow& rowOf(SheetKind kind) {
  return jobRows.at(static_cast<std::size_t>(kind));
}

}  // namespace

void PrintJob::run(SheetKind kind) {
  const JobRow& row = rowOf(kind);
  console_.clearScreen();
  console_.setColor(confirmationColor);
  console_.writeText(row.confirmation);
  console_.endLine();
  console_.moveCursor(confirmationRow, row.answerColumn);
  console_.setColor(answerColor);
  if (isAnswer(console_.readAnswer(), 'Y')) return;

  const auto print = row.prepare(console_);
  if (row.notice) {
    console_.setColor(noticeColor);
    console_.writeText(*row.notice);
    console_.endLine();
  }
  try {
    print(printer_);
    printer_.finishJob(row.jobName);
  } catch (const PrinterFault&) {
    // The rest of the sheet is abandoned; what was printed stays printed.
    printer_.endJob();
    recovery_.show();
    return;
  }
  printer_.endJob();
  console_.clearScreen();
}

}  // namespace parchmentwardenry
