/*
 * Turns the text of a language file into lookup tables once and answers later requests from them.
 * The public constructor parses into a temporary ParsedFile and delegates to the private one,
 * which converts the UTF-8 entries to wide strings. The lookups are const and fall back to the
 * caller's own text when the tables hold no usable entry.
 */
#include "localization/translation_handler.h"

#include "kiv/format_unit.h"
#include "kiv/lng_parser.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

namespace mrq
{
struct MWRTranslation::ParsedFile
{
    explicit ParsedFile(const std::string& content) { kiv::lng::parseLanguageFile(content, header, singles, plurals); }

    kiv::lng::LanguageHeader header;
    kiv::lng::SingleTextMap singles;
    kiv::lng::PluralTextMap plurals;
};

namespace
{
std::wstring wide(const std::string& utf8)
{
    return kiv::utfConvert<std::wstring>(utf8);
}
}

MWRTranslation::MWRTranslation(const std::string& fileContent, bool rightToLeft) :
    MWRTranslation(ParsedFile(fileContent), rightToLeft) {}

MWRTranslation::MWRTranslation(const ParsedFile& file, bool rightToLeft) :
    pluralDefinition_(file.header.pluralDefinition), rightToLeft_(rightToLeft)
{
    for (const auto& [source, translation] : file.singles)
        singleTexts_.try_emplace(wide(source), wide(translation));
    for (const auto& [sources, forms] : file.plurals)
    {
        std::vector<std::wstring> wideForms;
        for (const std::string& form : forms)
            wideForms.push_back(wide(form));
        pluralTexts_.try_emplace({wide(sources.first), wide(sources.second)}, std::move(wideForms));
    }
}

std::wstring MWRTranslation::translate(const std::wstring& text) const
{
    auto it = singleTexts_.find(text);
    // An entry whose translation is empty counts as untranslated, so the source text appears
    // instead of a blank.
    return it != singleTexts_.end() && !it->second.empty() ? it->second : text;
}

std::wstring MWRTranslation::translatePlural(const std::wstring& singular, const std::wstring& plural, int64_t count) const
{
    // Chooses the fallback by the English rule: 1 and -1 take the singular, 0 and the rest the
    // plural.
    const bool one = count == 1 || count == -1;
    std::wstring text = one ? singular : plural;
    if (auto it = pluralTexts_.find({singular, plural}); it != pluralTexts_.end())
    {
        const int64_t form = pluralDefinition_.getForm(count);
        // The rule's result may not fit the list of forms: index 2 with two forms stored leaves
        // the fallback text in place.
        if (form >= 0 && static_cast<uint64_t>(form) < it->second.size())
            text = it->second[static_cast<size_t>(form)];
    }
    return kiv::replaceCopy(text, L"%x", kiv::formatNumber(count));
}
}
