// The translation of one language, built from its language file: single texts, singular/plural pairs
// answered through the language's plural rule, and the right-to-left flag. Immutable once built, so
// any thread may ask it without a lock. Construction raises kiv::lng::ParsingError for a faulty file
// and kiv::plural::ParsingError for a plural rule that does not parse.
//
//   translate(L"unknown")                         => L"unknown"
//   translatePlural(L"1 file", L"%x files", -1)   => the form for 1 with "%x" as "-1"
//   untranslated plural entry, count 2            => L"2 files" (the English plural)
#pragma once

#include "kiv/i18n.h"
#include "kiv/plural_forms.h"

#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mrq
{
class MWRTranslation : public kiv::TranslationHandler
{
public:
    MWRTranslation(const std::string& fileContent, bool rightToLeft); // throw lng::ParsingError, plural::ParsingError

    std::wstring translatePlural(const std::wstring& singular, const std::wstring& plural, int64_t count) const override;
    std::wstring translate(const std::wstring& text) const override;
    bool layoutIsRtl() const override { return rightToLeft_; }

private:
    struct ParsedFile;
    MWRTranslation(const ParsedFile& file, bool rightToLeft);

    std::unordered_map<std::wstring, std::wstring> singleTexts_;
    std::map<std::pair<std::wstring, std::wstring>, std::vector<std::wstring>> pluralTexts_;
    kiv::plural::PluralDefinition pluralDefinition_;
    bool rightToLeft_;
};
}
