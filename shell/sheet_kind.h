#pragma once

namespace parchmentwardenry {

enum class SheetKind { Assets, Character, Room, Monster, Encounter, SpellBook };

}  // namespace parchmentwardenry
