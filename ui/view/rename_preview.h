// What the rename dialog decides without a window: the trimmed text and the selection mapped into it,
// the preview of every new name in three pieces (before, inside and after the selection), when the
// preview caret shows, the initial selection, the placeholder hint, which names to measure, and when
// renaming is allowed. A new name that is empty, "." or "..", or holds '/', '\' or NUL cannot name an
// item: renaming stays off while one exists. Pure functions over plain values; nothing fails.
//
//   trimRenameText(L"  ab \t")                     => {L"ab", lead 2}
//   initialRenameSelection(L"IMG_00❶.jpg")         => [0, 6)     L"report.final.txt" => [0, 12)
//   renameAllowed(L"a.txt", initial L"a.txt", ...) => false (nothing changed)
#pragma once

#include "ui/view/rename_placeholders.h"

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mrq
{
struct TrimmedText
{
    std::wstring text;
    size_t lead = 0; // characters removed at the front
};
TrimmedText trimRenameText(std::wstring_view text);

// The selection [from, to) of the untrimmed text as positions in the trimmed one; [0, 0) for a
// selection that does not fit the untrimmed text.
std::pair<size_t, size_t> selectionInTrimmed(long from, long to, size_t untrimmedLength, const TrimmedText& trimmed);

// Up to the first placeholder; else the stem of a name (up to its last '.'); else all.
std::pair<size_t, size_t> initialRenameSelection(std::wstring_view text);

// The placeholders of the text in text order, then ": " and the hint; the hint alone without any.
std::wstring placeholderHint(std::wstring_view text, std::wstring_view hint);

// The ten longest names (by characters, in no further order), or all when there are no more.
std::vector<std::wstring_view> namesToMeasure(const std::vector<std::wstring>& names);

bool isUsableItemName(std::wstring_view name);

// The trimmed text is not empty, differs from the initial text, and every name it gives is usable.
bool renameAllowed(std::wstring_view trimmedText, std::wstring_view initialText, const std::vector<std::wstring>& newNames);

// The new names of the preview, in three pieces around the selection of the edited text, recomputed
// only when the trimmed text or the selection changed.
class RenamePreview
{
public:
    using Clock = std::chrono::steady_clock;

    RenamePreview(std::shared_ptr<const RenameBuf> renameBuf, Clock::time_point created);

    // True when the preview changed (and the last change became now).
    bool update(std::wstring_view fieldText, long selectionFrom, long selectionTo, Clock::time_point now);

    size_t rowCount() const { return renameBuf_->oldNames().size(); }
    const std::wstring& oldName(size_t row) const { return renameBuf_->oldNames()[row]; }
    const std::wstring& textBefore(size_t row) const { return textBefore_[row]; }
    const std::wstring& textSelected(size_t row) const { return textSelected_[row]; }
    const std::wstring& textAfter(size_t row) const { return textAfter_[row]; }
    std::wstring newName(size_t row) const { return textBefore_[row] + textSelected_[row] + textAfter_[row]; }
    bool isUsable(size_t row) const { return isUsableItemName(newName(row)); }

    const std::wstring& currentText() const { return currentText_; }
    std::vector<std::wstring> resolveCurrentText() const { return resolvePlaceholders(currentText_, *renameBuf_); }

    // The caret of an empty selection: in the blink's visible phase, and always for 400 ms after a change.
    bool caretShown(bool blinkPhaseVisible, Clock::time_point now) const;

private:
    const std::shared_ptr<const RenameBuf> renameBuf_;
    std::wstring currentText_;
    size_t selectionBegin_ = 0;
    size_t selectionEnd_ = 0;
    std::vector<std::wstring> textBefore_;
    std::vector<std::wstring> textSelected_;
    std::vector<std::wstring> textAfter_;
    Clock::time_point lastChange_;
};
}
