#pragma once

#include <string>

namespace parchmentwardenry::testing {

// Names each case of a parameterised test by the case's own `name`, so that ctest lists it by
// that name, the same in every build.
inline constexpr auto caseName = [](const auto& info) { return std::string(info.param.name); };

}  // namespace parchmentwardenry::testing
