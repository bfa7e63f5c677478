// The frame every configuration file shares: the root element "Mirrorwright" with its type and format
// version, the reading procedure (type check, content read over defaults, the report of what could not
// be read, the rewrite of a complete file of an older format) and the text form of the settings'
// enumerations. A file that is unusable as a whole is a FileError naming it; a setting that cannot be
// read never is: it keeps its default and is named in the returned warning text.
//
//   no XmlFormat attribute                => format 0: every old layout applies
//   complete file of an older format      => rewritten once; a failed rewrite becomes the warning
//   incomplete file                       => warning "Configuration file ... is incomplete. ...", never rewritten
#pragma once

#include "base/config_words.h"
#include "kiv/path_string.h"
#include "kiv/xml_bind.h"
#include "kiv/xml_doc.h"

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

namespace mrq
{
using kiv::PathString;

inline constexpr int XML_FORMAT_GUI = 23;
inline constexpr int XML_FORMAT_BATCH = 23;
inline constexpr int XML_FORMAT_GLOBAL = 28;

inline constexpr std::string_view XML_TYPE_GUI = "GUI";
inline constexpr std::string_view XML_TYPE_BATCH = "BATCH";
inline constexpr std::string_view XML_TYPE_GLOBAL = "GLOBAL";

// The files of the configuration folder hold e-mail addresses, commands and histories: they are made
// readable by their owner only. Elsewhere a job file gets the usual mode.
inline constexpr mode_t CONFIG_FOLDER_FILE_MODE = 0600;
//   /cfg/LastRun.mwr_gui, configDir /cfg => 0600      /home/me/job.mwr_gui => 0666
mode_t getNewConfigFileMode(const PathString& filePath, const PathString& configDir);

// The XmlType of a document whose root is "Mirrorwright"; empty for any other document.
std::string getXmlTypeOfDoc(const kiv::XmlDoc& doc);

// FileError "File %x does not contain a valid configuration." unless root and type match.
void checkXmlType(const kiv::XmlDoc& doc, std::string_view expectedType, const PathString& filePath); // throw FileError

// A new document with the root's XmlType and XmlFormat set, in this order.
kiv::XmlDoc makeConfigDoc(std::string_view type, int format);

// What a read has to tell besides the settings. incomplete: the text names settings that kept their
// default; otherwise a text is the error of the failed rewrite of an older format, and the settings
// are all there.
struct ConfigReadWarning
{
    std::wstring text; // empty: nothing to tell
    bool incomplete = false;
};

// Reads the content of a loaded, type-checked document: readElements(root binding, format version)
// fills the caller's configuration; then, when nothing was recorded and the format is older than
// currentFormat, rewrite() writes the file in the current format.
ConfigReadWarning readConfigContent(const kiv::XmlDoc& doc, const PathString& filePath, int currentFormat,
                               const std::function<void(const kiv::XmlIn& in, int formatVersion)>& readElements,
                               const std::function<void()>& rewrite);

// Enumerations are stored as their words; reading trims white space and matches letter case exactly.
template <class Enum>
    requires std::is_enum_v<Enum>
void writeText(Enum value, std::string& text)
{
    text = getConfigWord(value);
}

template <class Enum>
    requires std::is_enum_v<Enum>
bool readText(const std::string& text, Enum& value)
{
    if (const std::optional<Enum> parsed = parseConfigWord<Enum>(kiv::trimCopy(std::string_view(text))))
    {
        value = *parsed;
        return true;
    }
    return false;
}
}
