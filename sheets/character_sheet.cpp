#include "sheets/character_sheet.h"

#include "sheets/sheet_layout.h"

namespace parchmentwardenry {

namespace {

// The questions that choose the optional sections, asked below the print job's abort question.
constexpr TextColor questionColor = 15;
constexpr TextColor answerColor = 10;

struct CharacterQuestion {
  std::string_view text;
  CursorPosition answerAt;
  std::string CharacterTraits::*answer;
};

// The answer prompt "? " covers the question mark of the first two questions; the psionic
// question has none, so a blank stays between its text and the prompt.
constexpr CharacterQuestion questions[] = {
    {"Is your character a human?", {2, 26}, &CharacterTraits::humanAnswer},
    {"Is your character a thief?", {3, 26}, &CharacterTraits::thiefAnswer},
    {"Is your character a cleric?", {4, 27}, &CharacterTraits::clericAnswer},
    {"Is your character a psionic", {5, 29}, &CharacterTraits::psionicAnswer},
};

constexpr SheetLine baseSheet[] = {
    {"Player's Name ______________   Relitives __________________"},
    {"Class __________               Level ___________"},
    {"Race  __________               X.P.  ___________"},
    {"A.C.  __________               Gender __________"},
    {"Height _________               Move  (____)_____"},
    {"Diety __________               Alignment _______"},
    {"Languages ____________         Plane ___________"},
    {"Hit Points ___________         Age   ___________"},
    {"Weight _________               Size  ___________"},
    {""},
    {"Wealth:                        Saving Throws-"},
    {"-------                        --------------"},
    {"Platinum :__________           Paralyzation, Poison, or"},
    {"Gold     :__________           Death Magic              :_______"},
    {"Silver   :__________           Petrification, Polymorph :_______"},
    {"Electrum :__________           Rod, Stalf, Wand         :_______"},
    {"Copper   :__________           Spells                   :_______"},
    {"Gems     :__________           Magic Resistance         :_______%"},
    {"Campain Number _______"},
    {""},
    {"Character Abilities:"},
    {"--------------------"},
    {"Str:____ (To Damage ____  Press ____  Doors ____  Bars ____%  To Hit ____)"},
    {"Int:____ (Languages _____   Days in Charm _____)"},
    {"Wis:____ (Magic Adjustment ____)"},
    {"Dex:____ (Missle Fire _____   Defence Adjustment _____   Reaction _____)"},
    {"Con:____ (HP Adj. _____   Sys.Shock ___%   Reserrect Surv. ___%  Poison ____)"},
    {"Cha:____ (Henchmen ________   Loyalty Base _____%   Reaction Adjustment _____%)"},
    {""},
};

constexpr SheetLine racialSection[] = {
    {"Racial Abilities:"},
    {"-----------------"},
    {"Vision __________   Distance ______   Resist Charm _____%"},
    {"Sloping Passages _____%   New Building _____   Resist Sleep _____%"},
    {"Sifting/Sliding Walls _____%   Rooms _____% Detect Traps _____%"},
    {"Depth & Direction _____%   Secret Doors _____%   Surprised ___in___"},
    {"", 2},
};

// Printed above the percentages and again above the adjustments.
constexpr std::string_view thiefSkills =
    "Pick Pockets  Open Locks  Find & /R Traps  Move Silent  Climb Walls  Read Lang.";

constexpr SheetLine thiefSection[] = {
    {"Thief Abilities:"},
    {"----------------"},
    {thiefSkills},
    {"_____%        _____%      _____%           _____%       _____%       _____%"},
    {"Adjustments:"},
    {thiefSkills},
    {"+/- _____     +/- _____   +/- _____        +/- _____    +/- _____    +/-_____"},
};

constexpr SheetLine clericalSection[] = {
    {""},
    {"Clearical Abbilities:"},
    {"Skeleton _____   Zombie _____   Ghoul _____   Shadow _____   Wight _____"},
    {"Ghast _____      Wraith _____   Mummy _____   Spectre _____  Vampire _____"},
    {"Ghost _____      Lich   _____   Special _____"},
};

constexpr SheetLine psionicSection[] = {
    {""},
    {"Psionic Ability:"},
    {"Attack Strength:________   Defence Strength:________"},
    {"Attack Modes   :________   Defence Modes   :________"},
    {"Major Disciplines:_____________________________________________"},
    {"Minor Disciplines:_____________________________________________"},
};

std::string ask(Console& console, const CharacterQuestion& question) {
  for (;;) {
    console.setColor(questionColor);
    console.writeText(question.text);
    console.endLine();
    console.moveCursor(question.answerAt.row, question.answerAt.column);
    console.setColor(answerColor);
    std::string answer = console.readAnswer();
    if (!answer.empty()) return answer;
  }
}

}  // namespace

CharacterTraits askCharacterTraits(Console& console) {
  CharacterTraits traits;
  for (const CharacterQuestion& question : questions)
    traits.*question.answer = ask(console, question);
  return traits;
}

void printCharacterSheet(PrinterPort& printer, const CharacterTraits& traits) {
  printLayout(printer, baseSheet);
  if (isAnswer(traits.humanAnswer, 'N')) printLayout(printer, racialSection);
  if (isAnswer(traits.thiefAnswer, 'Y')) printLayout(printer, thiefSection);
  if (isAnswer(traits.clericAnswer, 'Y')) printLayout(printer, clericalSection);
  if (isAnswer(traits.psionicAnswer, 'Y')) printLayout(printer, psionicSection);
}

}  // namespace parchmentwardenry
