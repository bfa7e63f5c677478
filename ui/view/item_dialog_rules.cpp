/*
 * Turns plain values into the labels, image names and yes-or-no answers that the item dialogs
 * need. The functions keep no state and can be called in any order; texts pass through kiv's
 * translation and number formatting on each call, so the results are in display form and not meant
 * for further calculation.
 */
#include "ui/view/item_dialog_rules.h"

#include "kiv/format_unit.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"

namespace mrq
{
bool clicksMainButton(int keyCode, bool controlDown)
{
    constexpr int enterKey = 13;
    constexpr int keypadEnterKey = 370;
    return controlDown && (keyCode == enterKey || keyCode == keypadEnterKey);
}

std::wstring withoutMnemonics(std::wstring_view label)
{
    // A single ampersand is dropped, also at the end of the label; of a pair the second is kept
    // and skipped over, so "&&&X" becomes "&X".
    std::wstring out;
    for (size_t i = 0; i < label.size(); ++i)
        if (label[i] != L'&')
            out += label[i];
        else if (i + 1 < label.size() && label[i + 1] == L'&')
            out += label[++i];
    return out;
}

DeleteQuestion getDeleteQuestion(bool useRecycleBin, int itemCount)
{
    using kiv::translate;
    using kiv::translatePlural;
    if (useRecycleBin)
        return {"",
                translatePlural(L"Do you really want to move the following item to the Trash?",
                                L"Do you really want to move the following %x items to the Trash?", itemCount),
                translate(L"Move")};
    // The marker is removed after translation, since a translated label can carry it at another
    // letter.
    return {"delete_permanently",
            translatePlural(L"Do you really want to delete the following item?", L"Do you really want to delete the following %x items?", itemCount),
            withoutMnemonics(translate(L"&Delete"))};
}

bool isClickTooEarly(std::chrono::steady_clock::time_point opened, std::chrono::steady_clock::time_point clicked)
{
    // The bound is exclusive: a click after 49 ms is ignored, one after 50 ms counts. The steady
    // clock keeps a change of the system time from distorting the difference.
    return clicked - opened < deleteClickGuard;
}

std::wstring getCopyToQuestion(int itemCount)
{
    return kiv::translatePlural(L"Copy the following item to another folder?", L"Copy the following %x items to another folder?", itemCount);
}

bool isBlankTargetFolder(std::wstring_view folderText)
{
    return kiv::trimCopy(folderText).empty();
}

std::array<StatisticsColumn, 7> getStatisticsColumns(const SyncConfirmationFigures& f)
{
    // A column is emphasised by its raw number, not its formatted text. With createRight 3 and the
    // rest zero, only the fifth column stands out.
    const auto count = [](const char* image, int n) { return StatisticsColumn{image, kiv::formatNumber(n), n != 0}; };
    // The array position is the place on screen, with the right side mirroring the left around the
    // bytes; a reordering here moves columns in the dialog.
    return {count("so_delete_left_sicon", f.deleteLeft),
            count("so_update_left_sicon", f.updateLeft),
            count("so_create_left_sicon", f.createLeft),
            StatisticsColumn{"data", kiv::formatFileSize(f.bytesToProcess), f.bytesToProcess != 0},
            count("so_create_right_sicon", f.createRight),
            count("so_update_right_sicon", f.updateRight),
            count("so_delete_right_sicon", f.deleteRight)};
}

SyncCaption getSyncCaption(bool selectionOnly)
{
    if (selectionOnly)
        return {"start_sync_selection", kiv::translate(L"Start to synchronize the selection?")};
    return {"start_sync", kiv::translate(L"Start synchronization now?")};
}

const char* getSyncVariantImageName(std::optional<SyncVariant> variant)
{
    if (!variant)
        return "";
    switch (*variant)
    {
        case SyncVariant::twoWay:
            return "sync_twoway";
        case SyncVariant::mirror:
            return "sync_mirror";
        case SyncVariant::update:
            return "sync_update";
        case SyncVariant::custom:
            return "sync_custom";
    }
    // Reached only by a value outside the named variants, which is treated like having no variant.
    return "";
}

std::wstring getPasswordPromptTitle(bool parentShown, const std::wstring& displayName)
{
    return parentShown ? std::wstring() : displayName;
}
}
