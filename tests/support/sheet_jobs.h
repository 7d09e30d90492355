#pragma once

// Header only: the unit, end-to-end and fuzz tests all use it.

#include <cstddef>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/sheet_kind.h"

namespace parchmentwardenry::testing {

// One sheet's print job as the menu starts it and as it reaches the printer.
struct SheetJob {
  std::string name;
  SheetKind kind;
  char letter;
  std::string confirmation;
  int answerColumn;
  // What reaches the printer; the character sheet's with none of its sections.
  std::size_t lines;
  std::size_t bytes;
};
inline const std::vector<SheetJob>& sheetJobs();
inline const SheetJob& sheetJob(char letter);

inline void PrintTo(const SheetJob& job, std::ostream* out) {
  *out << job.name;
}

inline const std::vector<SheetJob>& sheetJobs() {
  static const std::vector<SheetJob> jobs = {
      {"Assets", SheetKind::Assets, 'a',
       "One Assets sheet is about to be printed. Do you wish to about", 67, 60, 4443},
      {"Character", SheetKind::Character, 'c',
       "One character sheet is about to be printed. Do you wish to abort?", 65, 29, 1411},
      {"Room", SheetKind::Room, 'd',
       "One Dungeon Master Sheet about to be printed. Do you wish to abort", 68, 58, 4120},
      {"Monster", SheetKind::Monster, 'm',
       "One Monster Information sheet is about to be printed. Do you wish to abort", 75, 57, 4464},
      {"Encounter", SheetKind::Encounter, 'r',
       "One random monster chart is about to be printed. Do you wish to abort?", 70, 54, 4211},
      {"SpellBook", SheetKind::SpellBook, 's',
       "One Spell Book is about to be printed. Do you wish to abort?", 61, 47, 2743},
  };
  return jobs;
}

inline const SheetJob& sheetJob(char letter) {
  for (const SheetJob& job : sheetJobs()) {
    if (job.letter == letter) return job;
  }
  throw std::invalid_argument("no sheet has the letter " + std::string(1, letter));
}

// An answer to the exit question, and whether it ends the program: only an exact Y or y does.
struct ExitAnswer {
  std::string typed;
  bool ends;
};
inline void PrintTo(const ExitAnswer& answer, std::ostream* out) {
  *out << '"' << answer.typed << '"';
}
inline const std::vector<ExitAnswer>& exitAnswers() {
  static const std::vector<ExitAnswer> answers = {
      {"y", true}, {"Y", true},    {"n", false},  {"N", false},
      {"", false}, {"yes", false}, {"y ", false},
  };
  return answers;
}

}  // namespace parchmentwardenry::testing
