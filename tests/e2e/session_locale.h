#pragma once

#include <filesystem>

#include "tests/e2e/pty_session.h"
#include "tests/support/test_locale.h"

namespace parchmentwardenry::e2e {

using testing::eucJp;
using testing::gb18030;
using testing::germanLatin1;
using testing::koi8r;
using testing::latin1;
using testing::makeLocale;
using testing::TestLocale;

// The program runs in `locale`, made in `folder`, in a terminal that takes bytes in its set.
inline void useLocale(SessionOptions& options, const TestLocale& locale,
                      const std::filesystem::path& folder) {
  options.characterSet = locale.charmap;
  options.environment.emplace_back("LOCPATH", folder.string());
  options.environment.emplace_back("LC_ALL", locale.locale());
}

}  // namespace parchmentwardenry::e2e
