#include "ui/view/config_file_rules.h"

#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"

#include <string_view>

namespace mrq
{
namespace
{
bool endsWithAsciiNoCase(std::string_view text, std::string_view ending)
{
    return text.size() >= ending.size() && kiv::equalAsciiNoCase(text.substr(text.size() - ending.size()), ending);
}

const char* getDefaultSaveName(ConfigFileKind kind)
{
    return kind == ConfigFileKind::batch ? "BatchRun" : "SyncSettings";
}

// "*.mwr_gui" => "*.[mM][wW][rR]_[gG][uU][iI]"
std::wstring makeCaseBlindPattern(std::string_view extension)
{
    std::wstring pattern = L"*";
    for (const char ch : extension)
        if (kiv::asciiToLower(ch) != kiv::asciiToUpper(ch))
            pattern += std::wstring(L"[") + static_cast<wchar_t>(kiv::asciiToLower(ch)) + static_cast<wchar_t>(kiv::asciiToUpper(ch)) + L"]";
        else
            pattern += static_cast<wchar_t>(ch);
    return pattern;
}

std::wstring allFilesType()
{
    return L"|" + kiv::translate(L"All files") + L" (*.*)|*";
}
}

ConfigFileKind getConfigFileKind(const kiv::PathString& filePath)
{
    if (endsWithAsciiNoCase(filePath.view(), ".mwr_gui"))
        return ConfigFileKind::gui;
    if (endsWithAsciiNoCase(filePath.view(), ".mwr_batch"))
        return ConfigFileKind::batch;
    return ConfigFileKind::other;
}

const char* getConfigFileExtension(ConfigFileKind kind)
{
    return kind == ConfigFileKind::batch ? ".mwr_batch" : ".mwr_gui";
}

std::optional<kiv::PathString> getSingleActiveFile(const std::vector<kiv::PathString>& activeFiles, const kiv::PathString& lastRunConfigPath)
{
    if (activeFiles.size() != 1 || kiv::compareNativePath(activeFiles[0], lastRunConfigPath) == 0)
        return std::nullopt;
    return activeFiles[0];
}

SaveDialogStart getSaveDialogStart(const std::optional<kiv::PathString>& singleActiveFile, const kiv::PathString& lastSelectedConfigPath,
                                   ConfigFileKind kind)
{
    SaveDialogStart start;
    start.folder = kiv::getParentFolderPath(singleActiveFile ? *singleActiveFile : lastSelectedConfigPath);

    const kiv::PathString name = singleActiveFile ? kiv::getItemName(*singleActiveFile) : kiv::PathString(getDefaultSaveName(kind));
    const size_t dotPos = name.rfind('.');
    start.fileName = dotPos == kiv::PathString::npos ? name : kiv::PathString(name.view().substr(0, dotPos));
    start.fileName += kiv::PathString(getConfigFileExtension(kind));
    return start;
}

kiv::PathString completeSaveTarget(const kiv::PathString& chosenPath, ConfigFileKind kind)
{
    const char* extension = getConfigFileExtension(kind);
    if (endsWithAsciiNoCase(chosenPath.view(), extension))
        return chosenPath;
    return chosenPath + kiv::PathString(extension);
}

std::optional<kiv::PathString> getOpenDialogFolder(const kiv::PathString& lastSelectedConfigPath)
{
    return kiv::getParentFolderPath(lastSelectedConfigPath);
}

std::wstring getSaveDialogFileTypes(ConfigFileKind kind)
{
    if (kind == ConfigFileKind::batch)
        return kiv::translate(L"Mirrorwright batch") + L" (*.mwr_batch)|" + makeCaseBlindPattern(".mwr_batch") + allFilesType();
    return L"Mirrorwright (*.mwr_gui)|" + makeCaseBlindPattern(".mwr_gui") + allFilesType();
}

std::wstring getOpenDialogFileTypes()
{
    return L"Mirrorwright (*.mwr_gui; *.mwr_batch)|" + makeCaseBlindPattern(".mwr_gui") + L";" + makeCaseBlindPattern(".mwr_batch") +
           allFilesType();
}

std::wstring getUnexpectedExtensionText(const kiv::PathString& filePath)
{
    return kiv::replaceCopy(kiv::translate(L"Cannot open file %x."), L"%x", kiv::quotePath(filePath)) + L"\n\n" +
           kiv::translate(L"Unexpected file extension:") + L" " + kiv::quotePath(kiv::PathString(kiv::getFileExtension(filePath.view()))) +
           L"\n" + kiv::translate(L"Expected:") + L" mwr_gui, mwr_batch";
}

UnsavedChangesStep getUnsavedChangesStep(bool changed, bool confirmSaveConfig, bool haveSingleActiveFile)
{
    if (!changed)
        return UnsavedChangesStep::goOn;
    if (confirmSaveConfig && haveSingleActiveFile)
        return UnsavedChangesStep::askToSave;
    return UnsavedChangesStep::untieFile;
}

std::wstring getSaveChangesQuestion(const kiv::PathString& filePath)
{
    return kiv::replaceCopy(kiv::translate(L"Do you want to save changes to %x?"), L"%x", kiv::quotePath(kiv::getItemName(filePath)));
}
}
