#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace parchmentwardenry::testing {

// A locale made with localedef for the tests alone, in a folder of its own (LOCPATH).
struct TestLocale {
  std::string name;
  std::string source;   // localedef's input
  std::string charmap;  // localedef's character map, which iconv names alike
  bool eightBit;
  std::string locale() const { return source + "." + charmap; }
};

inline const TestLocale latin1{"Latin1", "en_US", "ISO-8859-1", true};
// Where lp speaks German, from its own translations.
inline const TestLocale germanLatin1{"GermanLatin1", "de_DE", "ISO-8859-1", true};
inline const TestLocale koi8r{"Koi8R", "ru_RU", "KOI8-R", true};
inline const TestLocale gb18030{"Gb18030", "zh_CN", "GB18030", false};
inline const TestLocale eucJp{"EucJp", "ja_JP", "EUC-JP", false};

// Whether localedef (the package locales) could make `locale` in `folder`.
inline bool makeLocale(const TestLocale& locale, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  const std::string command = "localedef -i " + locale.source + " -f " + locale.charmap + " '" +
                              (folder / locale.locale()).string() + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

}  // namespace parchmentwardenry::testing
