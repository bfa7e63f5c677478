/*
 * Collects the available languages, installs one of them for the program's texts and for
 * wxWidgets, and maps a system locale to a supported language. initTranslations fills the shared
 * list and then calls setLanguage, which searches that list, parses the file content kept in it
 * and swaps the translator. Only then are wxWidgets' button texts translated and handed over as a
 * message catalogue built in memory. The list and the current language are shared state that later
 * calls read and replace.
 */
#include "localization/translations.h"

#include "localization/translation_handler.h"

#include "kiv/file_error.h"
#include "kiv/file_access.h"
#include "kiv/format_unit.h"
#include "kiv/i18n.h"
#include "kiv/lng_parser.h"
#include "kiv/string_tools.h"
#include "kiv/unicode_compare.h"
#include "kiv/utf.h"
#include "localization/resource_archive.h"

#include <wx/arrstr.h>
#include <wx/translation.h>
#include <wx/uilocale.h>

#include <algorithm>
#include <clocale>
#include <memory>

namespace mrq
{
namespace
{
const TranslationInfo& builtInEnglish()
{
    static const TranslationInfo english{wxLANGUAGE_ENGLISH_US, "en_US", L"English", L"Tobrin", "flag_usa", {}, {}};
    return english;
}

// Holds the built-in English from the first use, so lookups work before initTranslations replaces
// the list and also when loading fails.
std::vector<TranslationInfo>& translationList()
{
    static std::vector<TranslationInfo> list{builtInEnglish()};
    return list;
}

// Starts as unknown so that the first setLanguage call for a real language, English included, gets
// past the early return and sets up wxWidgets' catalogue.
wxLanguage currentLanguage = wxLANGUAGE_UNKNOWN;

// The parser counts rows and columns from 0, so an error at row 0, column 4 is reported as row 1,
// column 5. The template is translated with whatever translator is installed at the time of the
// error.
std::wstring parsingErrorMessage(const kiv::PathString& filePath, const kiv::lng::ParsingError& e)
{
    std::wstring msg = kiv::translate(L"Error parsing file %x, row %y, column %z.");
    // One pass over the template, so a path holding "%y" stays as it is.
    std::wstring out;
    // The bound on i + 1 lets a "%" at the very end of the template through as plain text, as is a
    // "%" before any other letter.
    for (size_t i = 0; i < msg.size(); ++i)
        if (msg[i] == L'%' && i + 1 < msg.size() && (msg[i + 1] == L'x' || msg[i + 1] == L'y' || msg[i + 1] == L'z'))
        {
            const wchar_t which = msg[++i];
            out += which == L'x' ? kiv::quotePath(filePath)
                 : which == L'y' ? kiv::formatNumber(static_cast<int64_t>(e.row + 1))
                                 : kiv::formatNumber(static_cast<int64_t>(e.col + 1));
        }
        else
            out += msg[i];
    return out;
}

wxLanguage languageOf(const wxLanguageInfo* info)
{
    return info ? static_cast<wxLanguage>(info->Language) : wxLANGUAGE_UNKNOWN;
}

wxLanguage languageNamed(const char* canonicalName)
{
    return languageOf(wxUILocale::FindLanguageInfo(canonicalName));
}

// Serves the one in-memory catalogue for the language it was made for.
class MemoryTranslationLoader : public wxTranslationsLoader
{
public:
    MemoryTranslationLoader(const wxString& canonicalName, std::string catalogue) :
        canonicalName_(canonicalName), catalogue_(std::move(catalogue)) {}

    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString& lang) override
    {
        // Names are compared without a charset suffix, so "de_DE.UTF-8" and "de_DE" match. A
        // different language gets nullptr, meaning no catalogue.
        const auto beforeLastDot = [](const wxString& s) { return s.Find('.', true) == wxNOT_FOUND ? s : s.BeforeLast('.'); };
        if (beforeLastDot(canonicalName_) != beforeLastDot(lang))
            return nullptr;
        // The buffer does not own its bytes but points into catalogue_, which must stay alive and
        // unchanged while the catalogue is being read.
        return wxMsgCatalog::CreateFromData(wxScopedCharBuffer::CreateNonOwned(catalogue_.data(), catalogue_.size()), domain);
    }

    wxArrayString GetAvailableTranslations(const wxString&) const override
    {
        wxArrayString names;
        names.Add(canonicalName_);
        return names;
    }

private:
    const wxString canonicalName_;
    const std::string catalogue_;
};

// Shifting puts the lowest byte first whatever the machine's own byte order: 28 becomes 1c 00 00
// 00.
void putWord(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xff);
}
}

// Writes the header, then one table for the keys and one for the values, then the strings
// themselves. The format expects the keys sorted, which the map's order provides; an unsorted
// container here would break lookups by binary search.
std::string buildMessageCatalogue(const std::map<std::string, std::wstring>& texts)
{
    std::vector<std::string> keys, values;
    for (const auto& [key, text] : texts)
    {
        keys.push_back(key);
        values.push_back(kiv::utfConvert<std::string>(text));
    }
    const uint32_t n = static_cast<uint32_t>(keys.size());
    // The header is seven 4-byte words, 28 bytes, and each text needs 8 bytes (length and offset)
    // in both tables. For two texts the value table starts at 28 + 16 = 44 and the strings at 28 +
    // 32 = 60.
    const uint32_t stringArea = 28 + 16 * n;

    std::string out;
    putWord(out, 0x950412de);
    putWord(out, 0);
    putWord(out, n);
    putWord(out, 28);
    putWord(out, 28 + 8 * n);
    putWord(out, 0);
    putWord(out, 0);
    uint32_t offset = stringArea;
    // The stored length leaves out the terminating null, but the offset steps over it. With the
    // keys "Cancel" and "OK" and a string area at 60, the keys lie at 60 and 67 and the first
    // value at 70.
    for (const std::vector<std::string>* list : {&keys, &values})
        for (const std::string& s : *list)
        {
            putWord(out, static_cast<uint32_t>(s.size()));
            putWord(out, offset);
            offset += static_cast<uint32_t>(s.size()) + 1;
        }
    // Must run through the lists in the same order as the table loop, or the offsets written above
    // point at the wrong strings.
    for (const std::vector<std::string>* list : {&keys, &values})
        for (const std::string& s : *list)
            out.append(s).push_back('\0');
    return out;
}

// Builds a separate list and leaves the shared one alone. One language file with a faulty header
// ends the whole load with a FileError, while a locale unknown to wxWidgets is merely skipped.
std::vector<TranslationInfo> loadTranslations(const kiv::PathString& archivePath)
{
    std::vector<TranslationInfo> list{builtInEnglish()};
    for (kiv::ResourceFile& file : kiv::readResourceArchive(archivePath, ".lng", kiv::FolderEntries::refuse))
    {
        kiv::lng::LanguageHeader header;
        try
        {
            kiv::lng::parseLanguageHeader(file.content, header);
        }
        catch (const kiv::lng::ParsingError& e)
        {
            throw kiv::FileError(parsingErrorMessage(file.path, e), e.message);
        }
        const wxLanguage language = languageOf(wxUILocale::FindLanguageInfo(wxString::FromUTF8(header.localeName)));
        if (language == wxLANGUAGE_UNKNOWN)
            continue; // a locale wxWidgets cannot name: no menu entry
        // Only the header has been parsed so far. The full content is kept so that setLanguage can
        // parse the rest later without opening the archive again; it is moved last, after the
        // header has been read from it.
        list.push_back({language, header.localeName, kiv::utfConvert<std::wstring>(header.languageName),
                        kiv::utfConvert<std::wstring>(header.translatorName), header.flagImage, file.path, std::move(file.content)});
    }
    std::sort(list.begin(), list.end(), [](const TranslationInfo& a, const TranslationInfo& b) {
        return kiv::compareNatural(kiv::utfConvert<std::string>(a.displayName), kiv::utfConvert<std::string>(b.displayName)) < 0;
    });
    return list;
}

void initTranslations(const kiv::PathString& archivePath)
{
    wxUILocale::UseDefault();
    std::setlocale(LC_ALL, "");
    wxTranslations::Set(new wxTranslations);
    // The assignment happens only if loading succeeds, and it must precede setLanguage, which
    // looks the language up in this list.
    translationList() = loadTranslations(archivePath);
    setLanguage(getDefaultLanguage());
}

const std::vector<TranslationInfo>& getTranslationList()
{
    return translationList();
}

wxLanguage getCurrentLanguage()
{
    return currentLanguage;
}

// Parsing, the step that reports a faulty file, comes before the translator and currentLanguage
// are touched, so its error leaves both as they were and the message still uses the old language.
void setLanguage(wxLanguage language)
{
    if (language == currentLanguage)
        return;

    const auto& list = translationList();
    auto it = std::find_if(list.begin(), list.end(), [&](const TranslationInfo& ti) { return ti.language == language; });
    if (it != list.end() && !it->fileContent.empty())
    {
        const std::string content = it->fileContent;
        const kiv::PathString filePath = it->filePath;
        const wxLanguageInfo* info = wxUILocale::GetLanguageInfo(language);
        // A language without wxWidgets information is laid out left to right.
        const bool rightToLeft = info && info->LayoutDirection == wxLayout_RightToLeft;
        std::unique_ptr<MWRTranslation> handler;
        try
        {
            handler = std::make_unique<MWRTranslation>(content, rightToLeft);
        }
        catch (const kiv::lng::ParsingError& e)
        {
            throw kiv::FileError(parsingErrorMessage(filePath, e) + L"\n\n" + e.message);
        }
        catch (const kiv::plural::ParsingError&)
        {
            throw kiv::FileError(L"Invalid plural form definition: " + kiv::quotePath(filePath));
        }
        kiv::setTranslator(std::move(handler));
    }
    else
    {
        kiv::setTranslator(nullptr);
        // Records what is really shown: after a request for a language not in the list,
        // getCurrentLanguage returns US English, not the requested one.
        language = wxLANGUAGE_ENGLISH_US;
    }
    currentLanguage = language;

    // Has to follow the change of translator, since these texts are translated right here and
    // stored in the catalogue.
    std::map<std::string, std::wstring> texts{{"OK", kiv::translate(L"OK")}, {"Cancel", kiv::translate(L"Cancel")}};
    // Covers a call made without initTranslations, when no wxTranslations object exists yet.
    if (!wxTranslations::Get())
        wxTranslations::Set(new wxTranslations);
    wxTranslations* translations = wxTranslations::Get();
    translations->SetLanguage(language);
    // The catalogue header: the texts are UTF-8.
    texts.emplace("", L"Content-Type: text/plain; charset=UTF-8\n");
    // wxTranslations takes ownership of the loader. Language and loader must both be set before
    // AddCatalog, which is the call that consults them; its second argument says that the source
    // texts are US English.
    translations->SetLoader(new MemoryTranslationLoader(wxUILocale::GetLanguageCanonicalName(language), buildMessageCatalogue(texts)));
    translations->AddCatalog(wxString(), wxLANGUAGE_ENGLISH_US);
}

// Reduces a locale to the one whose translation should serve it. The canonical name is cut at "@"
// and then at the first "_": "sr_RS@latin" gives the locale "sr_RS" and the prefix "sr". A
// language without a canonical name comes back unchanged.
wxLanguage mapToSupportedLanguage(wxLanguage language)
{
    const std::string name = wxUILocale::GetLanguageCanonicalName(language).utf8_string();
    if (name.empty())
        return language;
    const std::string locale = name.substr(0, name.find('@'));
    const std::string prefix = locale.substr(0, locale.find('_'));
    const auto is = [&](std::initializer_list<const char*> names) {
        return std::any_of(names.begin(), names.end(), [&](const char* n) { return locale == n; });
    };

    if (prefix == "zh")
    {
        if (language == languageNamed("zh"))
            return languageNamed("zh_CN");
        // Hong Kong, Macau and Taiwan share one translation; other regions such as zh_SG get the
        // one for mainland China.
        return languageNamed(is({"zh_HK", "zh_MO", "zh_TW"}) ? "zh_TW" : "zh_CN");
    }
    if (prefix == "en")
    {
        // Plain English, the world-wide en_001 and the listed regions go to en_US, others such as
        // en_AU to en_GB.
        if (language == languageNamed("en") || language == languageNamed("en_001") ||
            is({"en_US", "en_CA", "en_AS", "en_UM", "en_VI"}))
            return languageNamed("en_US");
        return languageNamed("en_GB");
    }
    // Bokmål and Nynorsk share the single Norwegian entry.
    if (prefix == "nb" || prefix == "nn")
        return languageNamed("no");
    // Must come before the region is dropped below, which would turn pt_BR into pt.
    if (locale == "pt_BR")
        return languageNamed("pt_BR");
    // Drops the region, so fr_CA becomes fr. If wxWidgets does not know the bare prefix, the
    // language stays as it was.
    if (locale.find('_') != std::string::npos)
        if (const wxLanguageInfo* info = wxUILocale::FindLanguageInfo(wxString::FromUTF8(prefix)))
            return languageOf(info);
    return language;
}

wxLanguage getDefaultLanguage()
{
    // The static is initialised once even with several threads calling, and a later change of the
    // system language is not picked up.
    static const wxLanguage language = mapToSupportedLanguage(static_cast<wxLanguage>(wxUILocale::GetSystemLanguage()));
    return language;
}
}
