// The program's languages: the translations found in the language archive (Languages.zip, one ".lng"
// file per language, loose files in a "Languages" folder beside it as fallback), always led by the
// built-in English, and the installed language for the program's texts and wxWidgets' own. Needs no
// display. Failures raise FileError naming the file, with row and column (from 1) for a faulty
// language file; after a failed setLanguage everything stays as it was. Main thread only, except
// getDefaultLanguage.
//
//   system language de_AT          => getDefaultLanguage() is German ("de")
//   setLanguage(a language without file) => English (en_US) installed: no handler
//   archive with a folder entry    => "ZIP file %x contains unexpected sub directory %y."
#pragma once

#include "kiv/path_string.h"

#include <wx/language.h>

#include <map>
#include <string>
#include <vector>

namespace mrq
{
struct TranslationInfo
{
    wxLanguage language = wxLANGUAGE_UNKNOWN;
    std::string localeName;
    std::wstring displayName;
    std::wstring translatorName;
    std::string flagImage;     // image name in the image archive
    kiv::PathString filePath;  // archive path + ":" + entry name, or the loose file; empty when built in
    std::string fileContent;   // empty: the built-in English
};

// Uses the system's UI locale, loads the list from the archive and sets the default language.
void initTranslations(const kiv::PathString& archivePath); // throw FileError

std::vector<TranslationInfo> loadTranslations(const kiv::PathString& archivePath); // throw FileError
const std::vector<TranslationInfo>& getTranslationList();

wxLanguage getCurrentLanguage();
void setLanguage(wxLanguage language); // throw FileError

wxLanguage getDefaultLanguage(); // any thread; worked out once
wxLanguage mapToSupportedLanguage(wxLanguage language);

// A GNU message catalogue (".mo", little-endian, no hash table) of the keys in their order.
std::string buildMessageCatalogue(const std::map<std::string, std::wstring>& texts);
}
