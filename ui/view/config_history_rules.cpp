#include "ui/view/config_history_rules.h"

#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

#include <algorithm>
#include <set>

namespace mrq
{
std::vector<BackColorChoice> getFixedBackColorChoices(bool darkAppearance)
{
    struct Fixed
    {
        const wchar_t* label;
        RgbColor light;
        RgbColor dark;
    };
    static const Fixed fixed[] = {
        {L"Red", {255, 216, 203}, {254, 89, 72}},    {L"Yellow", {255, 249, 153}, {254, 255, 49}},
        {L"Green", {204, 255, 153}, {90, 255, 0}},   {L"Cyan", {204, 255, 255}, {90, 255, 255}},
        {L"Blue", {204, 204, 255}, {72, 71, 255}},   {L"Purple", {242, 203, 255}, {193, 126, 254}},
        {L"Gray", {221, 221, 221}, {183, 183, 183}},
    };
    std::vector<BackColorChoice> choices{{std::nullopt, L"(" + kiv::translate(L"&Default") + L")"}};
    for (const Fixed& f : fixed)
        choices.push_back({darkAppearance ? f.dark : f.light, kiv::translate(f.label)});
    return choices;
}

uint32_t getColorKey(const RgbColor& color)
{
    constexpr uint32_t opaque = 255;
    return color.red | (uint32_t{color.green} << 8) | (uint32_t{color.blue} << 16) | (opaque << 24);
}

std::wstring formatHtmlColor(const RgbColor& color)
{
    static constexpr wchar_t digits[] = L"0123456789ABCDEF";
    std::wstring text = L"#";
    for (const uint8_t part : {color.red, color.green, color.blue})
    {
        text += digits[part >> 4];
        text += digits[part & 0xf];
    }
    return text;
}

std::vector<BackColorChoice> getBackColorChoices(bool darkAppearance, const std::vector<std::optional<RgbColor>>& colorsByLastUse)
{
    std::vector<BackColorChoice> choices = getFixedBackColorChoices(darkAppearance);
    std::set<uint32_t> offered;
    for (const BackColorChoice& choice : choices)
        if (choice.color)
            offered.insert(getColorKey(*choice.color));

    for (const std::optional<RgbColor>& color : colorsByLastUse)
        if (color && offered.insert(getColorKey(*color)).second)
            choices.push_back({*color, formatHtmlColor(*color)});
    return choices;
}

std::vector<RgbColor> getCustomColorsForDialog(const std::vector<BackColorChoice>& choices)
{
    std::vector<RgbColor> colors;
    for (const BackColorChoice& choice : choices)
        if (choice.color && colors.size() < colorDialogCustomSlots)
            colors.push_back(*choice.color);
    return colors;
}

RgbColor getColorDialogStart(bool darkAppearance, const std::optional<RgbColor>& firstSelectedColor)
{
    if (firstSelectedColor)
        return *firstSelectedColor;
    return *getFixedBackColorChoices(darkAppearance)[1].color;
}

HistoryRowMenuState getHistoryRowMenuState(const std::vector<SelectedHistoryEntry>& selectedRows)
{
    HistoryRowMenuState state;
    state.anySelected = !selectedRows.empty();
    state.renameEnabled = state.anySelected && selectedRows[0].exists && !selectedRows[0].isLastRunConfig;
    return state;
}

std::vector<kiv::ColumnAttribute> toggleHistoryColumn(std::vector<kiv::ColumnAttribute> columns, size_t index)
{
    const auto stretched = std::find_if(columns.begin(), columns.end(), [](const kiv::ColumnAttribute& col) { return col.stretch > 0; });
    if (index >= columns.size() || stretched == columns.end() || stretched == columns.begin() + index)
        return columns;

    kiv::ColumnAttribute& toggled = columns[index];
    toggled.visible = !toggled.visible;
    stretched->offset += toggled.visible ? -toggled.offset : toggled.offset;
    return columns;
}

RenameParts splitForRename(const kiv::PathString& filePath)
{
    const std::string_view path = filePath.view();
    const size_t nameStart = path.rfind(kiv::FILE_NAME_SEPARATOR) + 1; // npos + 1 == 0
    const std::string_view name = path.substr(nameStart);
    const size_t dotPos = name.rfind('.');

    RenameParts parts;
    parts.folderPrefix = kiv::PathString(path.substr(0, nameStart));
    parts.jobName = kiv::PathString(name.substr(0, dotPos));
    if (dotPos != name.npos)
        parts.extension = kiv::PathString(name.substr(dotPos));
    return parts;
}

std::optional<kiv::PathString> getRenameTarget(const std::wstring& enteredName, const kiv::PathString& jobName)
{
    const kiv::PathString name = kiv::utfConvert<kiv::PathString>(kiv::trimCopy(enteredName));
    if (name.empty() || name == jobName)
        return std::nullopt;
    return name;
}

bool isRenameAcceptable(const std::wstring& enteredName, const kiv::PathString& jobName)
{
    return getRenameTarget(enteredName, jobName).has_value();
}

std::optional<size_t> getRowAfterRemoval(size_t firstRemovedRow, size_t rowCountLeft)
{
    if (rowCountLeft == 0)
        return std::nullopt;
    return std::min(firstRemovedRow, rowCountLeft - 1);
}

std::wstring formatDeleteItemList(const std::vector<kiv::PathString>& filePaths)
{
    std::wstring list;
    for (const kiv::PathString& filePath : filePaths)
        list += kiv::utfConvert<std::wstring>(filePath) + L'\n';
    return list;
}
}
