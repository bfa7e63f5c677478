/*
 * Picks stored settings for the main window and prepares them for saving, working only on the
 * values passed in.
 */
#include "ui/view/global_settings_rules.h"

namespace mrq
{
DpiLayout getLayoutForScale(const DpiLayouts& layouts, int scalePercent)
{
    if (const auto it = layouts.find(scalePercent); it != layouts.end())
        return it->second;
    return {};
}

std::vector<ConfigFileItem> getCfgHistoryToSave(const std::vector<ConfigFileItem>& itemsByLastUse, const PathString& lastRunCfgPath,
                                                size_t maxSize, bool darkAppearance)
{
    ConfigFileItem lastRunItem;
    lastRunItem.cfgFilePath = lastRunCfgPath;
    lastRunItem.logResult = SyncResult::aborted;
    lastRunItem.backColor = darkAppearance ? RgbColor{183, 183, 183} : RgbColor{221, 221, 221};

    // The fresh item takes the front slot before the loop, so front() is valid even for an empty
    // history. Should several items have the last-run path, the last one stays.
    std::vector<ConfigFileItem> output{lastRunItem};
    for (const ConfigFileItem& item : itemsByLastUse)
        if (item.cfgFilePath == lastRunCfgPath) // byte for byte, as the local file system names files
            output.front() = item;
        else
            output.push_back(item);

    // Cutting comes after the last-run item is placed, so it survives a maxSize of 1; a maxSize of
    // 0 empties the list.
    if (output.size() > maxSize)
        output.resize(maxSize);
    return output;
}

bool isUsablePaneLayout(const std::wstring& panelLayout, const std::wstring& alwaysPresentPane)
{
    // The delimiters on both sides make the whole name match: a pane "Center" is not found in
    // "|name=CenterPanel;".
    return panelLayout.starts_with(L"layout2|") && panelLayout.find(L"|name=" + alwaysPresentPane + L";") != std::wstring::npos;
}
}
