/*
 * Feeds source texts and translations to the two checkers and compares the message of the
 * ParsingError they throw with the expected one. Two helpers turn the outcome into a string, empty
 * for an accepted entry, so one table can hold accepted and refused entries side by side. Messages
 * are compared in full, which also pins down the rule reported and the placeholder or index it
 * names. Plural entries need a PluralFormUsage as well, because what a form has to contain depends
 * on the numbers that select it.
 */
#include "kiv/translation_checks.h"

#include <gtest/gtest.h>

using namespace kiv;
using namespace kiv::lng;

namespace
{
// Only ParsingError is caught: any other exception leaves the helper and fails the test instead of
// passing for a refusal.
std::wstring singleCheckMessage(const std::string& source, const std::string& translation)
{
    try
    {
        checkSingleTranslation(source, translation);
        return L"";
    }
    catch (const ParsingError& e)
    {
        return e.message;
    }
}

// The parameter called plural does not hide the namespace in plural::PluralFormUsage, as a name in
// front of :: is looked up among namespaces, types and templates only.
std::wstring pluralCheckMessage(const std::string& singular, const std::string& plural,
                                const std::vector<std::string>& forms, const plural::PluralFormUsage& usage)
{
    try
    {
        checkPluralTranslation(singular, plural, forms, usage);
        return L"";
    }
    catch (const ParsingError& e)
    {
        return e.message;
    }
}

// These texts are compared character by character, so a reworded message has to be changed here
// too.
const std::wstring accessKey = L"Source and translation both need exactly one & character to mark a menu item access key or none at all";
const std::wstring ampAtEnd = L"The & character to mark a menu item access key must not occur at the end of a string";
const std::wstring colon = L"Source text ends with a colon character \":\", but translation does not";
const std::wstring sentence = L"Source text ends with a punctuation mark character \".\", but translation does not";
const std::wstring ellipsis = L"Source text ends with an ellipsis \"...\", but translation does not";

std::wstring spaceBefore(wchar_t c)
{
    // The wstring has to come first: a literal plus a wchar_t would be pointer arithmetic.
    return std::wstring(L"Text contains a space before the \"") + c +
           L"\" character. Are line-breaks really allowed here? Maybe this should be a \"non-breaking space\" (Windows: Alt 0160    UTF8: 0xC2 0xA0)?";
}

TEST(TranslationChecks, singleEntries)
{
    struct Case
    {
        std::string source;
        std::string translation;
        std::wstring message; // empty: accepted
    };
    // "&&" is an ordinary character and no access key, while two single "&" are refused although
    // both sides have two. End marks have equivalents in other scripts: EF BC 9A is a full-width
    // colon, E3 80 82 an ideographic full stop, E0 A5 A4 a danda, E2 80 A6 an ellipsis in one
    // character. Line breaks are tested one way only: two source lines may become one, but not the
    // reverse. The space rule applies to source and translation alike.
    const Case cases[] = {
        {"", "x", L"Translation source text is empty"},
        {"a\xC3", "x", L"Translation source text contains UTF-8 encoding error"},
        {"a", "x\xFF", L"Translation text contains UTF-8 encoding error"},
        {"Copy %x:", "", L""}, // untranslated: nothing more is tested
        {"Copy %x to %y", "Kopiere %y", L"Placeholder %x missing in translation"},
        {"Copy %x to %y", "Kopiere %x", L"Placeholder %y missing in translation"},
        {"Copy %z", "Kopiere", L"Placeholder %z missing in translation"},
        {"One line", "Zwei\nZeilen", L"Source text is a one-liner, but translation consists of multiple lines"},
        {"Two\nlines", "Eine Zeile", L""},
        {"&Open", "Ö&ffnen", L""},
        {"&Open", "Öffnen", accessKey},
        {"&Open &File", "&Datei &öffnen", accessKey},
        {"Salt && pepper", "Salz && Pfeffer", L""}, // doubled: no access key
        {"Salt && pepper", "Salz & Pfeffer", accessKey},
        {"Open&", "Ö&ffnen", ampAtEnd},
        {"Open&", "Öffnen&", ampAtEnd}, // also when both end that way
        {"Ende&&", "End&&", L""},
        {"Name:", "Name", colon},
        {"Name:", "名前\xEF\xBC\x9A", L""},
        {"Done.", "Fertig", sentence},
        {"Done.", "完了\xE3\x80\x82", L""},
        {"Done.", "Fertig\xE0\xA5\xA4", L""},
        {"Done.", "Fertig\xE0\xA5\xA4\xE0\xA5\xA4", sentence},
        {"Done..", "Fertig", L""}, // ".." is no sentence mark
        {".", "x", sentence},
        {"Wait...", "Warte", ellipsis}, // "..." is no sentence mark
        {"Wait...", "Warte...", L""},
        {"Wait...", "Warte\xE2\x80\xA6", L""},
        {"Start Mirrorwright", "Starte Mirrorwrite", L"Misspelled \"Mirrorwright\" in translation"},
        {"Save GlobalSettings.xml", "Speichere globalsettings.xml", L"Misspelled \"GlobalSettings.xml\" in translation"},
        {"Open .mwr_real file", "Öffne Datei", L"Misspelled \"mwr_real\" in translation"},
        {"50 %", "50 %", L""}, // a space before "%" is allowed
        {"Really ?", "Wirklich?", spaceBefore(L'?')},
        {"Really?", "Wirklich ?", spaceBefore(L'?')},
        {"Value ;x", "Wert;x", spaceBefore(L';')},
        {"Price $", "Preis$", spaceBefore(L'$')},
        {"Tag #", "Tag#", spaceBefore(L'#')},
    };
    for (const Case& c : cases)
    {
        // The comparison is the same line for each entry, so a failure has to name the texts it
        // belongs to.
        SCOPED_TRACE(c.source + " => " + c.translation);
        EXPECT_EQ(singleCheckMessage(c.source, c.translation), c.message);
    }
}

TEST(TranslationChecks, pluralEntries)
{
    // Three forms: 1 picks form 0 alone; 2-4 form 1; the rest form 2.
    const plural::PluralFormUsage threeForms("n==1 ? 0 : n>=2 && n<=4 ? 1 : 2", 3);
    const plural::PluralFormUsage twoForms("n==1 ? 0 : 1", 2);
    struct Case
    {
        std::string singular;
        std::string plural;
        std::vector<std::string> forms;
        std::wstring message;
    };
    // Form 1 serves 2 to 4, so it needs %x to show the number. Form 0 serves 1 alone and may say
    // "1" instead; where the singular source has neither, as in "a file", even that is not asked
    // for. Errors in the source texts are reported with an empty list of forms too, so being
    // untranslated does not excuse them. An end mark on the singular source alone already binds
    // the later forms: "1 file:" demands a colon of form 1.
    const Case cases[] = {
        {"", "%x files", {}, L"Translation source text is empty"},
        {"1 file", "", {}, L"Translation source text is empty"},
        {"1 file", "%x files\xC3", {}, L"Text contains UTF-8 encoding error"},
        {"1 file", "%x files", {"1 Datei", "%x Dateien\xFF", "%x Dateien"}, L"Text contains UTF-8 encoding error"},
        {"1 file", "many files", {}, L"Plural form source text does not contain %x placeholder"},
        {"1 file", "%x files", {}, L""}, // untranslated
        {"1 file", "%x files", {"1 Datei", "%x Dateien"}, L"Invalid number of plural forms; actual: 2, expected: 3"},
        {"1 file", "%x files", {"eine", "%x Dateien", "eine"}, L"Duplicate plural form translation at index position 2"},
        {"1 file", "%x files", {"1 Datei", "%x Dateien", "%x Dateien"}, L""}, // forms with %x may repeat
        {"1 file", "%x files", {"1 Datei", "einige Dateien", "%x Dateien"}, L"Plural form at index position 1 is missing the %x placeholder"},
        {"1 file", "%x files", {"eine Datei", "%x Dateien", "%x Dateiens"}, L"Plural form translation at index position 0 needs to use the decimal number 1 or the %x placeholder"},
        {"%x file", "%x files", {"%x Datei", "%x Dateien", "%x Dateiens"}, L""},
        {"a file", "%x files", {"eine Datei", "%x Dateien", "%x Dateiens"}, L""}, // neither "%x" nor "1": not tested
        {"1 file in %y", "%x files in %y", {"1 Datei in %y", "%x Dateien", "%x Dateiens in %y"}, L"Placeholder %y missing in text"},
        {"1 file", "%x files %z", {"1 Datei %z", "%x Dateien %z", "%x Dateiens %z"}, L"Placeholder %z missing in text"},
        {"1 file", "%x files", {"1 Datei", "%x\nDateien", "%x Dateiens"}, L"Source text is a one-liner, but at least one plural form translation consists of multiple lines"},
        {"1 &file", "%x &files", {"1 &Datei", "%x Dateien", "%x &Dateiens"}, accessKey},
        {"1 file&", "%x files&", {"1 Datei&", "%x Dateien&", "%x Dateiens&"}, ampAtEnd},
        {"1 file:", "%x files", {"1 Datei:", "%x Dateien", "%x Dateiens:"}, colon},
        {"1 file.", "%x files", {"1 Datei.", "%x Dateien.", "%x Dateiens"}, sentence},
        {"1 file...", "%x files...", {"1 Datei...", "%x Dateien\xE2\x80\xA6", "%x Dateiens"}, ellipsis},
        {"1 Nightwatcher", "%x Nightwatchers", {"1 Nightwatcher", "%x Nachtwächter", "%x Nightwatcher"}, L"Misspelled \"Nightwatcher\" in translation"},
        {"1 mwr_real", "%x mwr_real", {"1 x", "%x y", "%x z"}, L""}, // mwr_real is not protected here
        {"1 file", "%x files", {"1 Datei", "%x Dateien !", "%x Dateiens"}, spaceBefore(L'!')},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.singular + " / " + c.plural);
        EXPECT_EQ(pluralCheckMessage(c.singular, c.plural, c.forms, threeForms), c.message);
    }
    // The same two forms were refused above as 2 instead of 3: the expected number comes from the
    // usage object, not from the texts.
    EXPECT_EQ(pluralCheckMessage("1 file", "%x files", {"1 Datei", "%x Dateien"}, twoForms), L"");
}
}
