/*
 * Writes and checks the root element of configuration documents, picks the mode of a new file and
 * runs the reading of a document's content. The type and format that makeConfigDoc sets are what
 * checkXmlType and readConfigContent look up later. readConfigContent does not test the type
 * itself, so checkXmlType has to come first; the elements and the saving are left to the caller's
 * two callbacks.
 */
#include "base/config/config_file.h"

#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"

namespace mrq
{
namespace
{
constexpr std::string_view rootName = "Mirrorwright";
}

mode_t getNewConfigFileMode(const PathString& filePath, const PathString& configDir)
{
    std::string_view folder = configDir.view();
    // "/cfg//" becomes "/cfg", while the root folder "/" keeps its only character.
    while (folder.size() > 1 && folder.ends_with(kiv::FILE_NAME_SEPARATOR))
        folder.remove_suffix(1);
    const std::optional<PathString> parent = kiv::getParentFolderPath(filePath);
    // Only files directly in the folder match: /cfg/sub/a does not count as lying in /cfg.
    if (parent && !folder.empty() && parent->view() == folder)
        return CONFIG_FOLDER_FILE_MODE;
    return 0666;
}

std::string getXmlTypeOfDoc(const kiv::XmlDoc& doc)
{
    if (doc.root().getName() != rootName)
        return {};
    const std::string* type = doc.root().getAttribute("XmlType");
    return type ? *type : std::string();
}

void checkXmlType(const kiv::XmlDoc& doc, std::string_view expectedType, const PathString& filePath)
{
    const std::string* type = doc.root().getAttribute("XmlType");
    if (doc.root().getName() != rootName || !type || *type != expectedType)
        throw kiv::FileError(kiv::replaceCopy(kiv::translate(L"File %x does not contain a valid configuration."), L"%x",
                                              kiv::quotePath(filePath)));
}

kiv::XmlDoc makeConfigDoc(std::string_view type, int format)
{
    kiv::XmlDoc doc{std::string(rootName)};
    doc.root().setAttribute("XmlType", std::string(type));
    doc.root().setAttribute("XmlFormat", format);
    return doc;
}

ConfigReadWarning readConfigContent(const kiv::XmlDoc& doc, const PathString& filePath, int currentFormat,
                               const std::function<void(const kiv::XmlIn& in, int formatVersion)>& readElements,
                               const std::function<void()>& rewrite)
{
    int formatVersion = 0;
    if (const std::string* format = doc.root().getAttribute("XmlFormat"))
        formatVersion = kiv::stringTo<int>(*format);

    const kiv::XmlIn in(doc);
    readElements(in, formatVersion);

    // Asked only after readElements, which fills the record, and before the rewrite, which would
    // replace the unreadable settings in the file with defaults.
    if (const std::wstring failed = in.failedElements(); !failed.empty())
        return {kiv::replaceCopy(kiv::translate(L"Configuration file %x is incomplete. The missing elements have been set to their default values."),
                                 L"%x", kiv::quotePath(filePath)) +
                    L"\n\n" + kiv::translate(L"The following XML elements could not be read:") + L"\n" + failed,
                true};

    // A file of a newer format, say 24 where 23 is current, is left as it is.
    if (formatVersion < currentFormat)
        try
        {
            rewrite();
        }
        catch (const kiv::FileError& e)
        {
            // The settings have been read by now, so a failed save is only reported.
            return {e.toString(), false};
        }
    return {};
}
}
