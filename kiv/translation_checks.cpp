/*
 * Compares a translation with its source text by byte searches on UTF-8 strings. Both entry points
 * run a fixed chain of rules built on the small predicates below, and a broken rule throws, so the
 * order of the rules decides which message a text with several faults gets. Source emptiness and
 * UTF-8 validity come first, because the later searches match whole characters only in well-formed
 * text. An untranslated entry still has those source checks run before it is accepted. Nothing is
 * kept between calls.
 */
#include "kiv/translation_checks.h"

#include "kiv/format_unit.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

#include <algorithm>
#include <string_view>

namespace kiv::lng
{
namespace
{
[[noreturn]] void fail(const std::wstring& message)
{
    throw ParsingError{message, 0, 0};
}

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// Reads from left to right and takes "&&" as one escaped ampersand that is no access key. "A &&
// &B" gives 1: the pair is skipped, the & before B counts. A single & at the very end counts too,
// which is why endsWithLoneAmpersand is a separate rule.
size_t accessKeyCount(std::string_view text)
{
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '&')
        {
            if (i + 1 < text.size() && text[i + 1] == '&')
                ++i;
            else
                ++count;
        }
    return count;
}

bool endsWithLoneAmpersand(std::string_view text)
{
    return text.ends_with('&') && !text.ends_with("&&");
}

// The byte sequence is the full-width colon U+FF1A, so a CJK translation may end with its own
// colon.
bool endsWithColon(std::string_view text)
{
    return text.ends_with(':') || text.ends_with("\xEF\xBC\x9A");
}

// True for exactly one final mark: a full stop, a danda (U+0964) or an ideographic full stop
// (U+3002). A doubled mark does not count, so "Done." is true while "Wait..." is false and is left
// to endsWithEllipsis.
bool endsWithSentenceMark(std::string_view text)
{
    constexpr std::string_view danda = "\xE0\xA5\xA4";
    constexpr std::string_view fullStop = "\xE3\x80\x82";
    if (text.ends_with('.'))
        return !text.ends_with("..");
    if (text.ends_with(danda))
        return !text.substr(0, text.size() - danda.size()).ends_with(danda);
    if (text.ends_with(fullStop))
        return !text.substr(0, text.size() - fullStop.size()).ends_with(fullStop);
    return false;
}

bool endsWithEllipsis(std::string_view text)
{
    return text.ends_with("...") || text.ends_with("\xE2\x80\xA6");
}

constexpr std::string_view protectedNames[] = {"Mirrorwright", "Nightwatcher", "mwr_gui", "mwr_batch",
                                               "mwr_real", "mwr_tmp", "GlobalSettings.xml"};
// The space searched for before these is the plain 0x20; a non-breaking space (0xC2 0xA0) has
// other bytes and passes.
constexpr std::string_view spacingChars = ".!?:;$#";

const std::wstring msgSourceEmpty = L"Translation source text is empty";
const std::wstring msgAccessKey = L"Source and translation both need exactly one & character to mark a menu item access key or none at all";
const std::wstring msgAmpersandAtEnd = L"The & character to mark a menu item access key must not occur at the end of a string";
const std::wstring msgColon = L"Source text ends with a colon character \":\", but translation does not";
const std::wstring msgSentenceMark = L"Source text ends with a punctuation mark character \".\", but translation does not";
const std::wstring msgEllipsis = L"Source text ends with an ellipsis \"...\", but translation does not";

std::wstring withX(std::wstring message, std::string_view value)
{
    return replaceCopy(message, L"%x", utfConvert<std::wstring>(value));
}

[[noreturn]] void failSpaceBefore(char c)
{
    fail(withX(L"Text contains a space before the \"%x\" character. Are line-breaks really allowed here? "
               L"Maybe this should be a \"non-breaking space\" (Windows: Alt 0160    UTF8: 0xC2 0xA0)?",
               std::string_view(&c, 1)));
}

bool hasSpaceBefore(std::string_view text, char c)
{
    // Not null-terminated, hence the explicit length 2 in the view.
    const char pair[] = {' ', c};
    return contains(text, std::string_view(pair, 2));
}
}

void checkSingleTranslation(const std::string& source, const std::string& translation)
{
    if (source.empty())
        fail(msgSourceEmpty);
    if (!isValidUtf8(source))
        fail(L"Translation source text contains UTF-8 encoding error");
    if (!isValidUtf8(translation))
        fail(L"Translation text contains UTF-8 encoding error");
    if (translation.empty())
        return;

    // Works in one direction: what the source uses must reappear, in any position or order.
    for (const std::string_view placeholder : {"%x", "%y", "%z"})
        if (contains(source, placeholder) && !contains(translation, placeholder))
            fail(withX(L"Placeholder %x missing in translation", placeholder));

    if (!contains(source, "\n") && contains(translation, "\n"))
        fail(L"Source text is a one-liner, but translation consists of multiple lines");

    // The source may have 0 or 1 keys and the translation must have the same number: "&Open" with
    // "Öffnen" is 1 against 0 and fails.
    const size_t keys = accessKeyCount(source);
    if (keys > 1 || accessKeyCount(translation) != keys)
        fail(msgAccessKey);
    // Needed after the count: "Open&" and "Öffnen&" have one key each and pass it, but no
    // character follows the & to serve as the key.
    if (endsWithLoneAmpersand(source) || endsWithLoneAmpersand(translation))
        fail(msgAmpersandAtEnd);

    // The ending rules bind only the translation; a mark that the source lacks is accepted there.
    if (endsWithColon(source) && !endsWithColon(translation))
        fail(msgColon);
    if (endsWithSentenceMark(source) && !endsWithSentenceMark(translation))
        fail(msgSentenceMark);
    if (endsWithEllipsis(source) && !endsWithEllipsis(translation))
        fail(msgEllipsis);

    for (const std::string_view name : protectedNames)
        if (contains(source, name) && !contains(translation, name))
            fail(withX(L"Misspelled \"%x\" in translation", name));

    // Searches the whole text, not just its end, and the source as well. With several hits the
    // message names the character that comes first in spacingChars, not the first in the text.
    for (const char c : spacingChars)
        if (hasSpaceBefore(source, c) || hasSpaceBefore(translation, c))
            failSpaceBefore(c);
}

void checkPluralTranslation(const std::string& singular, const std::string& plural,
                            const std::vector<std::string>& forms, const plural::PluralFormUsage& usage)
{
    if (singular.empty() || plural.empty())
        fail(msgSourceEmpty);

    // Views into the caller's strings, which outlive this call. Both source texts are included, so
    // a rule using all() also demands that singular and plural agree with each other.
    std::vector<std::string_view> allTexts{singular, plural};
    allTexts.insert(allTexts.end(), forms.begin(), forms.end());
    const auto any = [&](auto pred) { return std::any_of(allTexts.begin(), allTexts.end(), pred); };
    const auto all = [&](auto pred) { return std::all_of(allTexts.begin(), allTexts.end(), pred); };

    if (!all([](std::string_view t) { return isValidUtf8(t); }))
        fail(L"Text contains UTF-8 encoding error");
    // Only the plural source must show the number; a singular such as "1 file" may spell it out.
    if (!contains(plural, "%x"))
        fail(L"Plural form source text does not contain %x placeholder");
    if (forms.empty())
        return;

    if (forms.size() != static_cast<size_t>(usage.formCount()))
        fail(replaceCopy(replaceCopy(std::wstring(L"Invalid number of plural forms; actual: %x, expected: %y"),
                                   L"%x", formatNumber(static_cast<int64_t>(forms.size()))),
                        L"%y", formatNumber(static_cast<int64_t>(usage.formCount()))));

    // Equal forms are allowed if they contain %x. Otherwise the later index is reported: "a", "a",
    // "%x b" fails with position 1.
    for (size_t i = 0; i < forms.size(); ++i)
        if (!contains(forms[i], "%x"))
            for (size_t j = i + 1; j < forms.size(); ++j)
                if (forms[j] == forms[i])
                    fail(replaceCopy(std::wstring(L"Duplicate plural form translation at index position %x"), L"%x",
                                    formatNumber(static_cast<int64_t>(j))));

    for (size_t i = 0; i < forms.size(); ++i)
    {
        // The size check above keeps the index below usage.formCount().
        const int index = static_cast<int>(i);
        if (!usage.selectedByOneNumber(index))
        {
            // A form that serves several numbers cannot have one written into it. The message
            // keeps its %x as literal text; only %y is replaced.
            if (!contains(forms[i], "%x"))
                fail(replaceCopy(std::wstring(L"Plural form at index position %y is missing the %x placeholder"), L"%y",
                                formatNumber(static_cast<int64_t>(i))));
        }
        else if (contains(singular, "%x") || contains(singular, "1"))
        {
            // A form selected by a single number may write that number as plain digits instead of
            // %x: if firstNumber gives 2, "2 pliki" passes. This applies only where the singular
            // source shows a number itself, as %x or with a digit 1.
            const std::string number = std::to_string(usage.firstNumber(index));
            if (!contains(forms[i], "%x") && !contains(forms[i], number))
                fail(replaceCopy(replaceCopy(std::wstring(L"Plural form translation at index position %y needs to use the decimal number %z or the %x placeholder"),
                                           L"%y", formatNumber(static_cast<int64_t>(i))),
                                L"%z", utfConvert<std::wstring>(number)));
        }
    }

    // One source text using the placeholder is enough to require it in the other source and in all
    // forms. %x is absent here because the rules above handle it.
    for (const std::string_view placeholder : {"%y", "%z"})
        if ((contains(singular, placeholder) || contains(plural, placeholder)) &&
            !all([&](std::string_view t) { return contains(t, placeholder); }))
            fail(withX(L"Placeholder %x missing in text", placeholder));

    if (!contains(singular, "\n") && !contains(plural, "\n") &&
        std::any_of(forms.begin(), forms.end(), [](const std::string& f) { return contains(f, "\n"); }))
        fail(L"Source text is a one-liner, but at least one plural form translation consists of multiple lines");

    // The singular sets the expected count, and the plural source has to match it just as the
    // forms do.
    const size_t keys = accessKeyCount(singular);
    if (keys > 1 || !all([&](std::string_view t) { return accessKeyCount(t) == keys; }))
        fail(msgAccessKey);
    if (any(endsWithLoneAmpersand))
        fail(msgAmpersandAtEnd);

    // Stricter than for single entries: if either source has the ending, both sources and all
    // forms need it, though the variants may be mixed, such as "..." with U+2026.
    if ((endsWithColon(singular) || endsWithColon(plural)) && !all(endsWithColon))
        fail(msgColon);
    if ((endsWithSentenceMark(singular) || endsWithSentenceMark(plural)) && !all(endsWithSentenceMark))
        fail(msgSentenceMark);
    if ((endsWithEllipsis(singular) || endsWithEllipsis(plural)) && !all(endsWithEllipsis))
        fail(msgEllipsis);

    // mwr_real is exempt here, unlike in checkSingleTranslation.
    for (const std::string_view name : protectedNames)
        if (name != "mwr_real" && (contains(singular, name) || contains(plural, name)) &&
            !all([&](std::string_view t) { return contains(t, name); }))
            fail(withX(L"Misspelled \"%x\" in translation", name));

    for (const char c : spacingChars)
        if (any([&](std::string_view t) { return hasSpaceBefore(t, c); }))
            failSpaceBefore(c);
}
}
