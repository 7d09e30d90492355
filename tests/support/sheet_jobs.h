#pragma once

// Header only: the unit, end-to-end and fuzz tests all use it.

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/sheet_kind.h"

namespace parchmentwardenry::testing {

// Row 1 around the abort question's answer prompt, from `column`, as the answer is about to be
// typed.
struct PromptPlace {
  int column;
  std::string text;
};

// One sheet's print job as the menu starts it and as it reaches the printer. This is the one
// table of the sheets' figures for every test.
struct SheetJob {
  std::string name;
  SheetKind kind;
  char letter;
  std::string confirmation;
  int answerColumn;
  PromptPlace prompt;
  std::vector<std::string> answers;  // to the character sheet's four questions; none for the others
  std::string title;                 // the print queue's title for the job
  // The golden files of what reaches a printer at the left margin, in order (golden.h reads them).
  std::vector<std::string> golden;
};
// Every sheet once, the character sheet answered for a human of no class with a section: none of
// its sections.
inline const std::vector<SheetJob>& sheetJobs();
inline const SheetJob& sheetJob(char letter);
// The character sheet answered for every one of its sections.
inline const SheetJob& characterWithAllSections();
// Every sheet's job, then the character sheet's with every section.
inline std::vector<SheetJob> jobsAndAllSections();

inline void PrintTo(const SheetJob& job, std::ostream* out) {
  *out << job.name;
}

inline const std::vector<SheetJob>& sheetJobs() {
  static const std::vector<SheetJob> jobs = {
      {"Assets",
       SheetKind::Assets,
       'a',
       "One Assets sheet is about to be printed. Do you wish to about",
       67,
       {57, "about     ?  "},  // five blanks between
       {},
       "Parchmentwardenry: assets sheet",
       {"assets"}},
      {"Character",
       SheetKind::Character,
       'c',
       "One character sheet is about to be printed. Do you wish to abort?",
       65,
       {61, "bort?   "},  // covers the question's own "?" at 65
       {"y", "n", "n", "n"},
       "Parchmentwardenry: character sheet",
       {"character_base"}},
      {"Room",
       SheetKind::Room,
       'd',
       "One Dungeon Master Sheet about to be printed. Do you wish to abort",
       68,
       {62, "abort ? "},  // one blank between
       {},
       "Parchmentwardenry: room sheet",
       {"room"}},
      {"Monster",
       SheetKind::Monster,
       'm',
       "One Monster Information sheet is about to be printed. Do you wish to abort",
       75,
       {70, "abort?  "},  // the answer from column 77
       {},
       "Parchmentwardenry: monster sheet",
       {"monster"}},
      {"Encounter",
       SheetKind::Encounter,
       'r',
       "One random monster chart is about to be printed. Do you wish to abort?",
       70,
       {66, "bort? "},  // covers its own "?" at 70
       {},
       "Parchmentwardenry: random encounter table",
       {"encounter"}},
      {"SpellBook",
       SheetKind::SpellBook,
       's',
       "One Spell Book is about to be printed. Do you wish to abort?",
       61,
       {59, "t?? "},  // right after the question's "?"
       {},
       "Parchmentwardenry: spell book",
       {"spell_book"}},
  };
  return jobs;
}

inline const SheetJob& sheetJob(char letter) {
  for (const SheetJob& job : sheetJobs()) {
    if (job.letter == letter) return job;
  }
  throw std::invalid_argument("no sheet has the letter " + std::string(1, letter));
}

inline const SheetJob& characterWithAllSections() {
  static const SheetJob job = [] {
    SheetJob all = sheetJob('c');
    all.name = "CharacterAllSections";
    all.answers = {"n", "y", "y", "y"};
    all.golden = {"character_base", "character_racial", "character_thief", "character_clerical",
                  "character_psionic"};
    return all;
  }();
  return job;
}

inline std::vector<SheetJob> jobsAndAllSections() {
  std::vector<SheetJob> jobs = sheetJobs();
  jobs.push_back(characterWithAllSections());
  return jobs;
}

// An answer to the exit question, and whether it ends the program: only an exact Y or y does.
struct ExitAnswer {
  std::string name;
  std::string typed;
  bool ends;
};
inline void PrintTo(const ExitAnswer& answer, std::ostream* out) {
  *out << '"' << answer.typed << '"';
}
inline const std::vector<ExitAnswer>& exitAnswers() {
  static const std::vector<ExitAnswer> answers = {
      {"LowerY", "y", true},       {"UpperY", "Y", true}, {"LowerN", "n", false},
      {"UpperN", "N", false},      {"Empty", "", false},  {"Yes", "yes", false},
      {"YThenBlank", "y ", false},
  };
  return answers;
}

// An answer to the menu that matches none of its letters: the menu is drawn again.
struct UnknownMenuAnswer {
  std::string name;
  std::string typed;
};
inline void PrintTo(const UnknownMenuAnswer& answer, std::ostream* out) {
  *out << '"' << answer.typed << '"';
}
inline const std::vector<UnknownMenuAnswer>& unknownMenuAnswers() {
  static const std::vector<UnknownMenuAnswer> answers = {
      {"NoSheetsLetter", "z"}, {"LetterThenBlank", "c "},
      {"LetterTwice", "cc"},   {"SheetsName", "Character"},
      {"Empty", ""},
  };
  return answers;
}

}  // namespace parchmentwardenry::testing
