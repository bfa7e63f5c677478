// Checks of one translated entry of a language file against its English source: placeholders, line
// breaks, menu access keys, final punctuation, product and file names, spaces before punctuation and,
// for plural entries, the forms. The first failing check raises lng::ParsingError with its English
// message (row and column 0: the parser fills in its position). Texts are UTF-8.
//
//   "Copy %x", "Kopiere"         => "Placeholder %x missing in translation"
//   "&Open", "Ö&ffnen"           => accepted (one access key each)
//   "Wait...", "Warte\u2026"     => accepted (an ellipsis either way)
#pragma once

#include "kiv/plural_forms.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kiv::lng
{
struct ParsingError
{
    std::wstring message;
    uint64_t row = 0; // both from 0
    uint64_t col = 0;
};

void checkSingleTranslation(const std::string& source, const std::string& translation); // throw ParsingError

// forms: empty for an untranslated entry.
void checkPluralTranslation(const std::string& singular, const std::string& plural,
                            const std::vector<std::string>& forms, const plural::PluralFormUsage& usage); // throw ParsingError
}
