#include "shell/print_job.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <stdexcept>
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

struct JobRow {
  SheetKind kind;
  std::string_view jobName;  // what a print queue calls the job
  std::string_view confirmation;
  int answerColumn;
  std::optional<std::string_view> notice;
  void (*printSheet)(PrinterPort&);  // none for the character sheet, which asks its questions first
};

const JobRow jobRows[] = {
    {SheetKind::Assets, "assets sheet",
     "One Assets sheet is about to be printed. Do you wish to about", 67, std::nullopt,
     printAssetsSheet},
    {SheetKind::Character, "character sheet",
     "One character sheet is about to be printed. Do you wish to abort?", 65,
     "Printing in progress.. Please wait.", nullptr},
    {SheetKind::Room, "room sheet",
     "One Dungeon Master Sheet about to be printed. Do you wish to abort", 68,
     "Printing... Please Wait.", printRoomSheet},
    {SheetKind::Monster, "monster sheet",
     "One Monster Information sheet is about to be printed. Do you wish to abort", 75, std::nullopt,
     printMonsterSheet},
    {SheetKind::Encounter, "random encounter table",
     "One random monster chart is about to be printed. Do you wish to abort?", 70, std::nullopt,
     printEncounterTable},
    {SheetKind::SpellBook, "spell book",
     "One Spell Book is about to be printed. Do you wish to abort?", 61, std::nullopt,
     printSpellBook},
};

}  // namespace

void PrintJob::run(SheetKind kind) {
  const auto row = std::find_if(std::begin(jobRows), std::end(jobRows),
                                [kind](const JobRow& job) { return job.kind == kind; });
  if (row == std::end(jobRows)) throw std::invalid_argument("no print job for this sheet kind");
  console_.clearScreen();
  console_.setColor(confirmationColor);
  console_.writeText(row->confirmation);
  console_.endLine();
  console_.moveCursor(confirmationRow, row->answerColumn);
  console_.setColor(answerColor);
  if (isAnswer(console_.readAnswer(), 'Y')) return;

  std::optional<CharacterTraits> traits;
  if (kind == SheetKind::Character) traits = askCharacterTraits(console_);
  if (row->notice) {
    console_.setColor(noticeColor);
    console_.writeText(*row->notice);
    console_.endLine();
  }
  try {
    if (traits) {
      printCharacterSheet(printer_, *traits);
    } else {
      row->printSheet(printer_);
    }
    printer_.handOverJob(row->jobName);
  } catch (const PrinterFault&) {
    // The rest of the sheet is abandoned; what was printed stays printed.
    printer_.closeJob();
    recovery_.show();
    return;
  }
  printer_.closeJob();
  console_.clearScreen();
}

}  // namespace parchmentwardenry
