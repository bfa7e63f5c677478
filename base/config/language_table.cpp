/*
 * Finds languages in one constant table and chooses the default one from the environment.
 * getDefaultLanguage passes the first non-empty locale variable to mapLocaleToLanguage, which
 * tries the exact locale, then the language alone, then settles for English (U.S.). The lookups
 * scan from the top and stop at the first match, so the order of the table is part of the
 * behaviour.
 */
#include "base/config/language_table.h"

#include "kiv/file_path.h"
#include "kiv/utf.h"

namespace mrq
{
namespace
{
struct LanguageEntry
{
    LanguageId id;
    std::string_view canonicalName;
    std::wstring_view description;
};

// Among entries of one language the upper one serves locales not listed: "pt_AO" gives pt_BR
// because it stands before pt_PT. Identifiers are compared by value, so they need not follow the
// position.
constexpr LanguageEntry languages[] = {
    {LANGUAGE_ENGLISH_US, "en_US", L"English (U.S.)"},
    {2, "en_GB", L"English (U.K.)"},
    {3, "de_DE", L"German"},
    {4, "fr_FR", L"French"},
    {5, "es_ES", L"Spanish"},
    {6, "it_IT", L"Italian"},
    {7, "nl_NL", L"Dutch"},
    {8, "pt_BR", L"Portuguese (Brazilian)"},
    {9, "pt_PT", L"Portuguese"},
    {10, "zh_CN", L"Chinese (Simplified)"},
    {11, "zh_TW", L"Chinese (Traditional)"},
    {12, "ja_JP", L"Japanese"},
    {13, "ko_KR", L"Korean"},
    {14, "ru_RU", L"Russian"},
    {15, "pl_PL", L"Polish"},
    {16, "sv_SE", L"Swedish"},
    {17, "no", L"Norwegian"},
    {18, "da_DK", L"Danish"},
    {19, "fi_FI", L"Finnish"},
    {20, "cs_CZ", L"Czech"},
    {21, "hu_HU", L"Hungarian"},
    {22, "tr_TR", L"Turkish"},
    {23, "uk_UA", L"Ukrainian"},
    {24, "el_GR", L"Greek"},
    {25, "he_IL", L"Hebrew"},
    {26, "ar_SA", L"Arabic"},
    {27, "ro_RO", L"Romanian"},
    {28, "bg_BG", L"Bulgarian"},
    {29, "hr_HR", L"Croatian"},
    {30, "sk_SK", L"Slovak"},
    {31, "sl_SI", L"Slovenian"},
    {32, "lt_LT", L"Lithuanian"},
    {33, "vi_VN", L"Vietnamese"},
    {34, "hi_IN", L"Hindi"},
};
}

std::optional<LanguageId> findLanguage(std::wstring_view nameOrDescription)
{
    const std::string name = kiv::utfConvert<std::string>(nameOrDescription);
    for (const LanguageEntry& entry : languages)
        if (entry.canonicalName == name || entry.description == nameOrDescription)
            return entry.id;
    return std::nullopt;
}

std::string_view getLanguageCanonicalName(LanguageId language)
{
    for (const LanguageEntry& entry : languages)
        if (entry.id == language)
            return entry.canonicalName;
    return {};
}

LanguageId mapLocaleToLanguage(std::string_view localeName)
{
    // "de_DE.UTF-8@euro" is cut to "de_DE", and the language part to "de". A name without these
    // separators stays whole.
    localeName = localeName.substr(0, localeName.find_first_of(".@"));
    const std::string_view languagePart = localeName.substr(0, localeName.find('_'));
    if (languagePart.empty())
        return LANGUAGE_ENGLISH_US;
    // The whole table is searched for the exact name before any language match; in a single pass
    // "pt_PT" would stop at pt_BR.
    for (const LanguageEntry& entry : languages)
        if (entry.canonicalName == localeName)
            return entry.id;
    // An entry without a country, "no", is compared whole, so "no_NO" finds it here.
    for (const LanguageEntry& entry : languages)
        if (entry.canonicalName.substr(0, entry.canonicalName.find('_')) == languagePart)
            return entry.id;
    return LANGUAGE_ENGLISH_US;
}

LanguageId getDefaultLanguage()
{
    // The result is kept, so later changes to the environment have no effect.
    static const LanguageId language = []
    {
        // The first variable with a value decides even if it fits no entry: LC_ALL=C with
        // LANG=de_DE gives English (U.S.).
        for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
            if (const std::optional<kiv::Utf8String> value = kiv::getEnvironmentVar(variable); value && !value->empty())
                return mapLocaleToLanguage(value->view());
        return LANGUAGE_ENGLISH_US;
    }();
    return language;
}
}
