// The languages the program offers, by identifier, canonical locale name ("en_US") and description,
// until the localisation subsystem brings the toolkit's table; settings files hold canonical names
// only. Nothing fails: an unknown name gives none, an unknown identifier an empty name.
//
//   findLanguage(L"de_DE") => German      findLanguage(L"German") => German      findLanguage(L"xx_YY") => none
//   getDefaultLanguage() with LANG=pt_BR.UTF-8 => Portuguese (Brazilian); LANG=de_AT => German; LANG=C => English (U.S.)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mrq
{
using LanguageId = int32_t;

inline constexpr LanguageId LANGUAGE_ENGLISH_US = 1;

// A canonical name or a description, letter case exact.
std::optional<LanguageId> findLanguage(std::wstring_view nameOrDescription);
std::string_view getLanguageCanonicalName(LanguageId language);

// The language of the user's locale (LC_ALL, LC_MESSAGES, LANG, in this order) mapped to one the
// program offers: the exact locale, else the first of the same language, else English (U.S.).
// Computed once per process.
LanguageId getDefaultLanguage();
// The same mapping for a given locale name such as "de_DE.UTF-8@euro".
LanguageId mapLocaleToLanguage(std::string_view localeName);
}
