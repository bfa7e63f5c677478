/*
 * Tests loading language files from an archive or folder, switching the current language, mapping
 * system languages to supported ones, and the binary catalogue handed to wxWidgets. Most tests
 * write small language files into a temporary folder, zip them and compare the exact texts or
 * error messages. The current language is shared by the whole process, so the fixture sets it back
 * to English after each test. The default language is tested in child processes instead, because
 * it is worked out once per process.
 */
#include "localization/translations.h"

#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/tests/child_process_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/utf.h"
#include "wx+/tests/archive_testutil.h"

#include <gtest/gtest.h>

#include <wx/init.h>
#include <wx/intl.h>
#include <wx/uilocale.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>

using namespace mrq;
using namespace kiv::test;

namespace
{
// Three forms: 1 (and 21, 31 ...) the first, 2-4 the second, the rest the third.
const std::string germanFile =
    "<header>\n"
    "language: Deutsch\n"
    "locale: de_DE\n"
    "image: flag_germany\n"
    "plural_count: 3\n"
    "plural_definition: n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2\n"
    "translator: Test Translator\n"
    "<source>Copy<target>Kopieren\n"
    "<source>OK<target>Jawohl\n"
    "<source>Cancel<target>Abbrechen\n"
    "<source>Untranslated<target><empty>\n"
    "<source><pluralform>1 file<pluralform>%x files<target><pluralform>%x Datei<pluralform>%x Dateien<pluralform>%x Dateiens\n"
    "<source><pluralform>1 row<pluralform>%x rows<target><empty>\n";

// The header takes rows 1 to 7, so entries begin at row 8; the row numbers in expected parse
// errors rely on this.
std::string languageFile(const std::string& name, const std::string& locale, const std::string& entries = "")
{
    return "<header>\nlanguage: " + name + "\nlocale: " + locale +
           "\nimage: x\nplural_count: 2\nplural_definition: n==1?0:1\ntranslator: t\n" + entries;
}

void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

// An empty result means that no FileError was thrown; other exceptions pass through and fail the
// test.
std::wstring errorOf(const std::function<void()>& f)
{
    try
    {
        f();
    }
    catch (const kiv::FileError& e)
    {
        return e.toString();
    }
    return L"";
}

wxLanguage named(const char* canonical)
{
    const wxLanguageInfo* info = wxUILocale::FindLanguageInfo(canonical);
    return info ? static_cast<wxLanguage>(info->Language) : wxLANGUAGE_UNKNOWN;
}

class Translations : public testing::Test
{
protected:
    // wxWidgets is initialized once for the suite and must be up before languages are looked up or
    // set.
    static void SetUpTestSuite() { initializer_ = new wxInitializer; }
    static void TearDownTestSuite() { delete initializer_; }

    void TearDown() override { setLanguage(wxLANGUAGE_ENGLISH_US); }

    std::string archiveWith(const std::vector<std::pair<std::string, std::string>>& files)
    {
        // Writes each content to a "src_" file and adds it under its plain name, in the order
        // given. An archive left from an earlier call is removed first, so the result holds just
        // these files.
        std::vector<std::string> entries;
        for (const auto& [name, content] : files)
        {
            writeFile(tmp_ / ("src_" + name), content);
            entries.push_back(name + "=" + (tmp_ / ("src_" + name)));
        }
        const std::string zip = tmp_ / "Languages.zip";
        std::filesystem::remove(zip);
        makeTestZip(zip, entries);
        return zip;
    }

    static inline wxInitializer* initializer_ = nullptr;
    TempFolder tmp_;
};

TEST_F(Translations, listIsSortedNaturallyLedByNothingButNames)
{
    const std::string zip = archiveWith({{"de.lng", germanFile},
                                         {"x2.lng", languageFile("Language 10", "fr_FR")},
                                         {"x1.lng", languageFile("Language 9", "it_IT")},
                                         {"unknown.lng", languageFile("Klingon", "xx_YY")},
                                         {"readme.txt", languageFile("Aa", "es_ES")}}); // every entry counts
    // Five names come from five files, but not one each: the file with the unknown locale xx_YY is
    // dropped, and English is listed without having a file. "Language 9" stands before "Language
    // 10" because digits compare as numbers; as plain text the order would be reversed.
    const std::vector<TranslationInfo> list = loadTranslations(kiv::PathString(zip.c_str()));
    std::vector<std::wstring> names;
    for (const TranslationInfo& ti : list)
        names.push_back(ti.displayName);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Aa", L"Deutsch", L"English", L"Language 9", L"Language 10"}));

    const TranslationInfo& german = list[1];
    EXPECT_EQ(german.language, named("de_DE"));
    EXPECT_EQ(german.localeName, "de_DE");
    EXPECT_EQ(german.translatorName, L"Test Translator");
    EXPECT_EQ(german.flagImage, "flag_germany");
    EXPECT_EQ(german.filePath, kiv::PathString((zip + ":de.lng").c_str()));
    EXPECT_EQ(german.fileContent, germanFile);
    // The built-in English entry: it has a flag but no file content.
    EXPECT_TRUE(list[2].fileContent.empty());
    EXPECT_EQ(list[2].flagImage, "flag_usa");
}

TEST_F(Translations, archiveFaultsFailTheWholeList)
{
    const std::string src = tmp_ / "de.lng";
    writeFile(src, germanFile);
    const std::string zip = tmp_ / "bad.zip";
    const std::wstring quoted = L"\"" + kiv::utfConvert<std::wstring>(zip) + L"\"";

    // The name ending in a slash makes a folder entry, which is refused even though de.lng beside
    // it is fine.
    makeTestZip(zip, {"de.lng=" + src, "sub/"});
    EXPECT_EQ(errorOf([&] { loadTranslations(kiv::PathString(zip.c_str())); }),
              L"ZIP file " + quoted + L" contains unexpected sub directory \"sub/\".");

    std::filesystem::remove(zip);
    makeTestZip(zip, {"--bad-crc", "de.lng", "de.lng=" + src});
    EXPECT_EQ(errorOf([&] { loadTranslations(kiv::PathString(zip.c_str())); }),
              L"Cannot read file " + quoted + L".\n\nFile content is corrupted. [de.lng]");

    std::filesystem::remove(zip);
    makeTestZip(zip, {"--truncate", "100", "de.lng=" + src});
    // Only the start is compared, since the details after it are wxWidgets' own wording.
    EXPECT_TRUE(errorOf([&] { loadTranslations(kiv::PathString(zip.c_str())); }).starts_with(L"Cannot read file " + quoted + L".\n\n"));

    std::filesystem::remove(zip);
    // The text stops right after "image: x", the fourth row with eight characters, so the missing
    // header item is reported at row 4, column 9.
    makeTestZip(zip, {"a.lng:<header>\nlanguage: a\nlocale: de_DE\nimage: x"});
    EXPECT_EQ(errorOf([&] { loadTranslations(kiv::PathString(zip.c_str())); }),
              L"Error parsing file \"" + kiv::utfConvert<std::wstring>(zip) + L":a.lng\", row 4, column 9.\n\nCannot find header item \"plural_count:\"");
}

TEST_F(Translations, looseFilesOnlyWhenTheArchiveIsUnreadable)
{
    const std::string folder = tmp_ / "Languages";
    std::filesystem::create_directories(folder + "/sub");
    writeFile(folder + "/de.lng", germanFile);
    writeFile(folder + "/fr.LNG", languageFile("Français", "fr_FR"));
    writeFile(folder + "/sub/it.lng", languageFile("Italiano", "it_IT"));
    // Languages.zip does not exist, so the folder is read. Of its three files only de.lng counts:
    // fr.LNG differs in case and it.lng lies in a subfolder. With English that makes two entries.
    const std::vector<TranslationInfo> list = loadTranslations(kiv::PathString((folder + ".zip").c_str()));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].displayName, L"Deutsch");
    EXPECT_EQ(list[0].filePath, kiv::PathString((folder + "/de.lng").c_str()));

    // Neither None.zip nor a folder None exists, so the read error comes through.
    EXPECT_THROW(loadTranslations(kiv::PathString((tmp_ / "None.zip").c_str())), kiv::FileError);
}

TEST_F(Translations, theTestLanguageTranslatesTextsPluralsAndWxWidgetsOwnTexts)
{
    const std::string zip = archiveWith({{"de.lng", germanFile}});
    initTranslations(kiv::PathString(zip.c_str()));
    std::filesystem::remove(zip); // a switch reads no disk

    setLanguage(named("de_DE"));
    EXPECT_EQ(getCurrentLanguage(), named("de_DE"));
    EXPECT_EQ(kiv::translate(L"Copy"), L"Kopieren");
    // Both an entry marked <empty> and a text the file lacks fall back to the English source.
    EXPECT_EQ(kiv::translate(L"Untranslated"), L"Untranslated");
    EXPECT_EQ(kiv::translate(L"Paste"), L"Paste");

    struct Case
    {
        int64_t n;
        std::wstring text;
    };
    // The magnitude picks the form and the text keeps the sign, so -3 reads "-3 Dateien". 21 takes
    // form 0, since 21%10 is 1 and 21%100 is not 11. 11 fails that test and is not in the 2 to 4
    // range either, so it takes form 2, as does 0.
    const Case files[] = {{1, L"1 Datei"}, {21, L"21 Datei"}, {3, L"3 Dateien"}, {-3, L"-3 Dateien"}, {11, L"11 Dateiens"}, {0, L"0 Dateiens"}};
    for (const Case& c : files)
        EXPECT_EQ(kiv::translatePlural(L"1 file", L"%x files", c.n), c.text) << c.n;
    // Untranslated: English, the count keeps its sign.
    EXPECT_EQ(kiv::translatePlural(L"1 row", L"%x rows", -1), L"1 row");
    // -1 counts as singular. The sign shows only where the form has a placeholder; "1 row" in the
    // check above has none.
    EXPECT_EQ(kiv::translatePlural(L"%x row", L"%x rows", -1), L"-1 row");
    EXPECT_EQ(kiv::translatePlural(L"1 row", L"%x rows", -2), L"-2 rows");

    // These go through wxWidgets' own lookup, which shows that its standard texts follow the same
    // language file.
    EXPECT_EQ(wxGetTranslation("OK"), L"Jawohl");
    EXPECT_EQ(wxGetTranslation("Cancel"), L"Abbrechen");

    setLanguage(named("fr_FR")); // no file: English
    EXPECT_EQ(getCurrentLanguage(), wxLANGUAGE_ENGLISH_US);
    EXPECT_EQ(kiv::translate(L"Copy"), L"Copy");
    EXPECT_EQ(wxGetTranslation("OK"), L"OK");
}

TEST_F(Translations, aBrokenFileKeepsThePreviousLanguage)
{
    const std::string zip = archiveWith({{"de.lng", germanFile},
                                         {"fr.lng", languageFile("Français", "fr_FR", "<source>Copy %x<target>Copier")},
                                         {"it.lng", languageFile("Italiano", "it_IT", "<source>a<target>b")}});
    // Succeeds although fr.lng has a faulty entry: its header is sound, and the entry is reported
    // only when that language is chosen.
    initTranslations(kiv::PathString(zip.c_str()));
    setLanguage(named("de_DE"));

    // The entry is on row 8. "<source>Copy %x<target>Copier" has 8 + 7 + 8 + 6 = 29 characters, so
    // column 30 is the end of the translation, where the placeholder is found missing.
    const std::wstring fr = errorOf([&] { setLanguage(named("fr_FR")); });
    EXPECT_EQ(fr, L"Error parsing file \"" + kiv::utfConvert<std::wstring>(zip) +
                      L":fr.lng\", row 8, column 30.\n\nPlaceholder %x missing in translation");
    // The failed switch must leave all three untouched: the reported language, the program's texts
    // and wxWidgets' texts.
    EXPECT_EQ(getCurrentLanguage(), named("de_DE"));
    EXPECT_EQ(kiv::translate(L"Copy"), L"Kopieren");
    EXPECT_EQ(wxGetTranslation("Cancel"), L"Abbrechen");
}

TEST_F(Translations, mapToSupportedLanguage)
{
    struct Case
    {
        const char* system;
        const char* supported;
    };
    const Case cases[] = {
        {"de_AT", "de"}, {"zh_SG", "zh_CN"}, {"zh_MO", "zh_TW"}, {"zh_HK", "zh_TW"}, {"zh", "zh_CN"},
        {"en_AU", "en_GB"}, {"en_CA", "en_US"}, {"en", "en_US"}, {"nn_NO", "no"}, {"nb_NO", "no"},
        {"pt_PT", "pt"}, {"pt_BR", "pt_BR"}, {"de", "de"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.system);
        const wxLanguage system = named(c.system);
        // Without this check, a name that wxWidgets does not know would pass through the mapping
        // as "unknown" and fail with a misleading comparison.
        ASSERT_NE(system, wxLANGUAGE_UNKNOWN);
        EXPECT_EQ(wxUILocale::GetLanguageCanonicalName(mapToSupportedLanguage(system)), c.supported);
    }
    // The two special values are not languages to map and come back unchanged.
    EXPECT_EQ(mapToSupportedLanguage(wxLANGUAGE_UNKNOWN), wxLANGUAGE_UNKNOWN);
    EXPECT_EQ(mapToSupportedLanguage(wxLANGUAGE_DEFAULT), wxLANGUAGE_DEFAULT);
}

// The default language is worked out once per process: each case runs this test program anew with
// the probe below selected.
TEST(DefaultLanguage, probe)
{
    // In a normal run of all tests the variable is not set, so the probe skips itself.
    if (!std::getenv("MW_DEFAULT_LANGUAGE_PROBE"))
        GTEST_SKIP() << "runs only as the child of followsTheEnvironment";
    // The probe is outside the Translations fixture, so it has to initialize wxWidgets itself.
    const wxInitializer init;
    // The leading newline puts the answer on a line of its own, whatever the test framework has
    // printed before it.
    std::printf("\nlanguage=%s\n", wxUILocale::GetLanguageCanonicalName(getDefaultLanguage()).utf8_string().c_str());
}

TEST(DefaultLanguage, followsTheEnvironment)
{
    struct Case
    {
        const char* lcAll;
        const char* language;
    };
    const Case cases[] = {{"de_AT.UTF-8", "de"}, {"en_AU.UTF-8", "en_GB"}, {"pt_BR.UTF-8", "pt_BR"}, {"C", "en_US"}};
    for (const Case& c : cases)
    {
        // LC_ALL overrides the other locale variables, which are emptied as well. The path names
        // this process by number because /proc/self would mean whichever process opens it, here
        // the one started by the shell.
        const std::string command = std::string("MW_DEFAULT_LANGUAGE_PROBE=1 LANG= LC_MESSAGES= LC_ALL=") + c.lcAll +
                                    " /proc/" + std::to_string(::getpid()) + "/exe --gtest_filter=DefaultLanguage.probe 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_TRUE(pipe);
        std::string output;
        char buf[256];
        // Reads until end of file; a count of 0 ends the loop.
        while (size_t n = std::fread(buf, 1, sizeof(buf), pipe))
            output.append(buf, n);
        ::pclose(pipe);
        // The newline at the end makes the match exact: an answer of "de_AT" must not pass for
        // "de".
        EXPECT_NE(output.find(std::string("\nlanguage=") + c.language + "\n"), std::string::npos) << c.lcAll << ": " << output;
    }
}

TEST(MessageCatalogue, byteExactLayout)
{
    const std::string mo = buildMessageCatalogue({{"", L"H\n"}, {"Cancel", L"Ab"}, {"OK", L"Ja\u00e4"}});
    // Reads four bytes, lowest first. Going through unsigned char keeps bytes of 0x80 and above
    // from being sign-extended into the higher bits.
    const auto word = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<unsigned char>(mo[at])) | static_cast<unsigned char>(mo[at + 1]) << 8 |
               static_cast<unsigned char>(mo[at + 2]) << 16 | static_cast<uint32_t>(static_cast<unsigned char>(mo[at + 3])) << 24;
    };
    // The header of a GNU MO file: magic number, revision 0, 3 strings, the offsets of the key and
    // translation tables, and an empty hash table. Seven words take 28 bytes; each table has 3
    // pairs of 8 bytes, so the second starts at 52 and the strings at 76.
    const uint32_t header[] = {0x950412de, 0, 3, 28, 52, 0, 0};
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(word(4 * i), header[i]) << i;
    // keys "", "Cancel", "OK" from 76; then "H\n", "Ab", "Ja\xC3\xA4", each with its NUL
    const uint32_t table[] = {0, 76, 6, 77, 2, 84, 2, 87, 2, 90, 4, 93};
    // The table holds pairs of length and offset. Lengths leave out the closing NUL but offsets
    // step over it: "Cancel" has 6 bytes at 77, so "OK" starts at 77 + 6 + 1 = 84. The last text
    // counts 4 because its final letter takes two bytes in UTF-8.
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ(word(28 + 4 * i), table[i]) << i;
    // The length is given explicitly because the literal contains NUL bytes, at the first of which
    // it would otherwise end.
    EXPECT_EQ(mo.substr(76), std::string("\0Cancel\0OK\0H\n\0Ab\0Ja\xC3\xA4\0", 22));
}
}
