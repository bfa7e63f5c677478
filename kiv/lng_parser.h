// Language files (".lng"): a header naming the language and its plural rule, then entries pairing an
// English source text with its translation, marked by the tags <header>, <source>, <target>, <empty>
// and <pluralform>. The whole-file parser tests every entry (translation_checks.h); the first fault
// raises lng::ParsingError with its row and column (from 0, the byte-order mark counted as bytes).
//
//   "<header>...<source>A<target><source>B..."  => "Unexpected token"
//   header without "locale: ..."                => "Cannot find header item \"locale:\""
//   the same source twice                       => the first translation answers; both are tested
#pragma once

#include "kiv/translation_checks.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kiv::lng
{
struct LanguageHeader
{
    std::string languageName;
    std::string translatorName;
    std::string localeName;
    std::string flagImage;
    int32_t pluralCount = 0;
    std::string pluralDefinition;
};

using SingleTextMap = std::unordered_map<std::string, std::string>;

struct SourcePairHash
{
    size_t operator()(const std::pair<std::string, std::string>& p) const
    {
        const size_t h = std::hash<std::string>()(p.first);
        return h ^ (std::hash<std::string>()(p.second) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    }
};
using PluralTextMap = std::unordered_map<std::pair<std::string, std::string>, std::vector<std::string>, SourcePairHash>;

void parseLanguageFile(const std::string& content, LanguageHeader& header, SingleTextMap& singles,
                       PluralTextMap& plurals); // throw ParsingError
void parseLanguageHeader(const std::string& content, LanguageHeader& header); // throw ParsingError
}
