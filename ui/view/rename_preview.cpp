/*
 * Turns the raw text and selection of an edit field into preview rows and decides whether renaming
 * may go ahead. RenamePreview::update() trims the text, maps the selection into it, cuts the text
 * at both ends of the selection and resolves the placeholders of each piece separately. The
 * resolved pieces stay in the object until the next change. The free functions keep no state.
 */
#include "ui/view/rename_preview.h"

#include "kiv/string_tools.h"

#include <algorithm>

namespace mrq
{
TrimmedText trimRenameText(std::wstring_view text)
{
    const std::wstring_view trimmed = kiv::trimCopy(text);
    // The lead is a pointer difference, so it holds only while trimCopy returns a view into text's
    // own buffer.
    return {std::wstring(trimmed), static_cast<size_t>(trimmed.data() - text.data())};
}

std::pair<size_t, size_t> selectionInTrimmed(long from, long to, size_t untrimmedLength, const TrimmedText& trimmed)
{
    // Once from is known to be non-negative and not above to, both casts to size_t are harmless.
    if (from < 0 || from > to || static_cast<size_t>(to) > untrimmedLength)
        return {0, 0};
    const size_t length = trimmed.text.size();
    // The inner min keeps the unsigned subtraction from wrapping inside the removed front; the
    // outer one clamps the removed tail. With lead 2 and length 2, positions 1, 3 and 6 become 0,
    // 1 and 2.
    const auto map = [&](size_t pos) { return std::min(length, pos - std::min(trimmed.lead, pos)); };
    return {map(static_cast<size_t>(from)), map(static_cast<size_t>(to))};
}

std::pair<size_t, size_t> initialRenameSelection(std::wstring_view text)
{
    // A placeholder wins over any dot: L"a.b❶.c" gives [0, 3), although its last dot is at 4.
    const auto placeholder = std::find_if(text.begin(), text.end(), isPlaceholder);
    if (placeholder != text.end())
        return {0, static_cast<size_t>(placeholder - text.begin())};
    if (const size_t dot = text.rfind(L'.'); dot != std::wstring_view::npos)
        return {0, dot};
    return {0, text.size()};
}

std::wstring placeholderHint(std::wstring_view text, std::wstring_view hint)
{
    std::wstring placeholders;
    std::copy_if(text.begin(), text.end(), std::back_inserter(placeholders), isPlaceholder);
    return placeholders.empty() ? std::wstring(hint) : placeholders + L": " + std::wstring(hint);
}

std::vector<std::wstring_view> namesToMeasure(const std::vector<std::wstring>& names)
{
    // The views point into names, which must outlive the result unchanged.
    std::vector<std::wstring_view> views(names.begin(), names.end());
    constexpr size_t measured = 10;
    if (views.size() > measured)
    {
        // A partial sort is enough: index 9 gets the tenth longest name and nothing behind it is
        // longer, so the cut below keeps the right ten.
        std::nth_element(views.begin(), views.begin() + (measured - 1), views.end(),
                         [](std::wstring_view a, std::wstring_view b) { return a.size() > b.size(); });
        views.resize(measured);
    }
    return views;
}

bool isUsableItemName(std::wstring_view name)
{
    // The explicit length 3 keeps the NUL in the search set; without it the literal would end
    // there.
    return !name.empty() && name != L"." && name != L".." && name.find_first_of(std::wstring_view(L"/\\\0", 3)) == std::wstring_view::npos;
}

bool renameAllowed(std::wstring_view trimmedText, std::wstring_view initialText, const std::vector<std::wstring>& newNames)
{
    // With no new names all_of is true, and the text alone decides.
    return !trimmedText.empty() && trimmedText != initialText &&
           std::all_of(newNames.begin(), newNames.end(), [](const std::wstring& name) { return isUsableItemName(name); });
}

// renameBuf_ must not be null. It is declared first, so it is already set when rowCount() reads
// it, and every row has empty pieces before the first update().
RenamePreview::RenamePreview(std::shared_ptr<const RenameBuf> renameBuf, Clock::time_point created) :
    renameBuf_(std::move(renameBuf)),
    textBefore_(rowCount()),
    textSelected_(rowCount()),
    textAfter_(rowCount()),
    lastChange_(created)
{
}

bool RenamePreview::update(std::wstring_view fieldText, long selectionFrom, long selectionTo, Clock::time_point now)
{
    TrimmedText trimmed = trimRenameText(fieldText);
    const auto [begin, end] = selectionInTrimmed(selectionFrom, selectionTo, fieldText.size(), trimmed);
    // Compared after trimming, so a space typed at the end changes nothing and does not restart
    // the caret's time.
    if (trimmed.text == currentText_ && begin == selectionBegin_ && end == selectionEnd_)
        return false;

    currentText_ = std::move(trimmed.text);
    selectionBegin_ = begin;
    selectionEnd_ = end;
    // Taken only after the move, as it views the member. The mapping keeps begin <= end <= size,
    // so no substr below can throw.
    const std::wstring_view text = currentText_;
    textBefore_ = resolvePlaceholders(text.substr(0, begin), *renameBuf_);
    textSelected_ = resolvePlaceholders(text.substr(begin, end - begin), *renameBuf_);
    textAfter_ = resolvePlaceholders(text.substr(end), *renameBuf_);
    lastChange_ = now;
    return true;
}

bool RenamePreview::caretShown(bool blinkPhaseVisible, Clock::time_point now) const
{
    return blinkPhaseVisible || now - lastChange_ < std::chrono::milliseconds(400);
}
}
