#pragma once

#include "console/character_set.h"

namespace parchmentwardenry {

// The character set of the locale (LC_ALL, LC_CTYPE, LANG), read once at start. The C and POSIX
// locales, whose set is ASCII, give UTF-8: most sessions with no locale set run in a UTF-8
// terminal.
CharacterSet readLocaleCharacterSet();

}  // namespace parchmentwardenry
