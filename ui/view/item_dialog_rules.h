// What the item dialogs decide without a window: the key that clicks a dialog's main button, the
// texts and pictures of the delete, copy and synchronisation questions, the statistics columns of the
// synchronisation question, the early click a delete question ignores, a blank target folder, and the
// title of the password prompt. Pure functions over plain values; nothing fails.
//
//   clicksMainButton(13, ctrl) => true     clicksMainButton(13, no ctrl) => false (Enter keeps its meaning)
//   getStatisticsColumns({all zero}) => seven columns "0"/"0 bytes", none emphasised
//   withoutMnemonics(L"&Delete") => L"Delete"     withoutMnemonics(L"A && B") => L"A & B"
#pragma once

#include "base/structures.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mrq
{
// Ctrl+Enter, on the main keys (13) or the keypad (370).
bool clicksMainButton(int keyCode, bool controlDown);

std::wstring withoutMnemonics(std::wstring_view label);

struct DeleteQuestion
{
    const char* imageName; // empty: the recycle bin's own picture
    std::wstring header;
    std::wstring confirmLabel;
};
DeleteQuestion getDeleteQuestion(bool useRecycleBin, int itemCount);

// A click this soon after the question opened is a click meant for the window before it.
constexpr std::chrono::milliseconds deleteClickGuard{50};
bool isClickTooEarly(std::chrono::steady_clock::time_point opened, std::chrono::steady_clock::time_point clicked);

std::wstring getCopyToQuestion(int itemCount);
bool isBlankTargetFolder(std::wstring_view folderText);

// The planned work of a synchronisation as the question shows it.
struct SyncConfirmationFigures
{
    int createLeft = 0;
    int createRight = 0;
    int updateLeft = 0;
    int updateRight = 0;
    int deleteLeft = 0;
    int deleteRight = 0;
    int64_t bytesToProcess = 0;
};

struct StatisticsColumn
{
    const char* imageName;
    std::wstring value;
    bool emphasised; // bold text and a coloured picture; else normal weight and a grey picture
};
// Left to right: deletions, updates, creations on the left, bytes, creations, updates, deletions on the right.
std::array<StatisticsColumn, 7> getStatisticsColumns(const SyncConfirmationFigures& figures);

struct SyncCaption
{
    const char* imageName;
    std::wstring text;
};
SyncCaption getSyncCaption(bool selectionOnly);
// Empty without a variant.
const char* getSyncVariantImageName(std::optional<SyncVariant> variant);

// Empty over a window on screen; the program's name where the prompt stands alone.
std::wstring getPasswordPromptTitle(bool parentShown, const std::wstring& displayName);
}
