#pragma once

#include <cstddef>

namespace parchmentwardenry {

enum class SheetKind { Assets, Character, Room, Monster, Encounter, SpellBook };

inline constexpr std::size_t sheetKindCount = static_cast<std::size_t>(SheetKind::SpellBook) + 1;

}  // namespace parchmentwardenry
