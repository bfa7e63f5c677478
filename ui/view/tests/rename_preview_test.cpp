/*
 * Checks the rules for editing a new name and the preview that shows its effect. The edited text
 * is trimmed and its selection is carried over to the trimmed text; the preview then resolves the
 * parts before, inside and after the selection for each name. Renaming is allowed only for a
 * changed text whose resulting names are all usable. The preview object remembers its last text,
 * selection and time of change, so its updates run in order, with times passed in as values.
 */
#include "ui/view/rename_preview.h"

#include <gtest/gtest.h>

using namespace mrq;
using namespace std::chrono_literals;

namespace
{
TEST(RenamePreviewRules, trimmingAndTheSelectionInTheTrimmedText)
{
    // Positions move left by the number of leading blanks and are then limited to the trimmed
    // text: with two blanks, 3 to 4 becomes 1 to 2, and 0 to 7 becomes 0 to 3. A reversed range or
    // one beyond the untrimmed text is not limited but gives 0 to 0.
    const struct
    {
        std::wstring text;
        long from, to;
        std::wstring trimmed;
        size_t begin, end;
    } cases[] = {
        {L"abc", 0, 3, L"abc", 0, 3},
        {L"  abc \t", 0, 7, L"abc", 0, 3},     // all of it
        {L"  abc ", 3, 4, L"abc", 1, 2},       // inside
        {L"  abc ", 1, 1, L"abc", 0, 0},       // in the leading blanks
        {L"  abc   ", 7, 8, L"abc", 3, 3},     // in the trailing blanks
        {L"abc", 2, 1, L"abc", 0, 0},          // reversed
        {L"abc", 0, 9, L"abc", 0, 0},          // beyond the text
        {L"\n\v\f\r", 0, 4, L"", 0, 0},
    };
    for (const auto& c : cases)
    {
        const TrimmedText trimmed = trimRenameText(c.text);
        EXPECT_EQ(trimmed.text, c.trimmed);
        EXPECT_EQ(selectionInTrimmed(c.from, c.to, c.text.size(), trimmed), std::make_pair(c.begin, c.end))
            << testing::PrintToString(c.text) << " " << c.from << "-" << c.to;
    }
}

TEST(RenamePreviewRules, initialSelectionAndHint)
{
    using Range = std::pair<size_t, size_t>;
    // The selection ends at the first placeholder or, without one, before the last dot:
    // "report.final" has 12 characters. A name with neither is selected whole.
    EXPECT_EQ(initialRenameSelection(L"IMG_00❶.jpg"), Range(0, 6));
    EXPECT_EQ(initialRenameSelection(L"❶.jpg"), Range(0, 0));
    EXPECT_EQ(initialRenameSelection(L"report.final.txt"), Range(0, 12));
    EXPECT_EQ(initialRenameSelection(L"Makefile"), Range(0, 8));

    EXPECT_EQ(placeholderHint(L"❶a❷.x", L"Hint."), L"❶❷: Hint.");
    EXPECT_EQ(placeholderHint(L"plain", L"Hint."), L"Hint.");
}

TEST(RenamePreviewRules, namesToMeasureAreTheTenLongest)
{
    std::vector<std::wstring> names;
    // 7 and 25 have no common factor, so the remainders 0 to 24 occur once each and the lengths 1
    // to 25 too. The ten longest are then 16 to 25.
    for (size_t length = 1; length <= 25; ++length)
        names.push_back(std::wstring(length * 7 % 25 + 1, L'n')); // lengths 1..25, shuffled
    const std::vector<std::wstring_view> measured = namesToMeasure(names);
    ASSERT_EQ(measured.size(), 10u);
    for (std::wstring_view name : measured)
        EXPECT_GE(name.size(), 16u);
    // With fewer than ten names all are returned. Only the size is read, because the views point
    // into a list that ends with this statement.
    EXPECT_EQ(namesToMeasure({L"a", L"bb"}).size(), 2u);
}

TEST(RenamePreviewRules, renameStaysOffWithoutAChangeOrWithAnUnusableName)
{
    // The name with a null character needs the explicit length 3; built from the literal alone it
    // would end after "a". Of the names made of dots only "." and ".." are refused.
    const struct
    {
        std::wstring trimmed;
        std::vector<std::wstring> newNames;
        bool allowed;
    } cases[] = {
        {L"new.txt", {L"new.txt"}, true},
        {L"a.txt", {L"a.txt"}, false},       // the initial text
        {L"", {L""}, false},
        {L".", {L"."}, false},
        {L"..", {L".."}, false},
        {L"❶", {L"x", L""}, false},           // one name comes out empty
        {L"a/b", {L"a/b"}, false},
        {L"a\\b", {L"a\\b"}, false},
        {std::wstring(L"a\0b", 3), {std::wstring(L"a\0b", 3)}, false},
        {L"...", {L"..."}, true},
        {L".hidden", {L".hidden"}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(renameAllowed(c.trimmed, L"a.txt", c.newNames), c.allowed) << testing::PrintToString(c.trimmed);
}

TEST(RenamePreview, piecesAroundTheSelectionAndTheCaretAfterAChange)
{
    const PlaceholderText names = getPlaceholderText({L"IMG_001.jpg", L"IMG_002.jpg"});
    const RenamePreview::Clock::time_point start{};
    RenamePreview preview(names.renameBuf, start);

    ASSERT_TRUE(preview.update(names.text, 0, 6, start + 1s));
    EXPECT_EQ(preview.textBefore(1), L"");
    EXPECT_EQ(preview.textSelected(1), L"IMG_00");
    EXPECT_EQ(preview.textAfter(1), L"2.jpg");
    EXPECT_EQ(preview.newName(0), L"IMG_001.jpg");
    // Trimming takes away the added blank and shifts the selection from 1 to 7 back to 0 to 6, so
    // nothing has changed.
    EXPECT_FALSE(preview.update(L" " + names.text, 1, 7, start + 2s)) << "the same trimmed text and selection";

    // The caret is shown for the 400ms after the last real change, at 1s. The update at 2s changed
    // nothing and must not restart that time.
    EXPECT_TRUE(preview.caretShown(false, start + 1s + 399ms));
    EXPECT_FALSE(preview.caretShown(false, start + 1s + 400ms));
    // The flag shows the caret however long ago the change was.
    EXPECT_TRUE(preview.caretShown(true, start + 5s));

    ASSERT_TRUE(preview.update(L"Pic ❶.jpg", 4, 4, start + 3s)); // typing replaced the selection
    EXPECT_EQ(preview.textBefore(0), L"Pic ");
    EXPECT_EQ(preview.textSelected(0), L"");
    EXPECT_EQ(preview.textAfter(0), L"1.jpg");
    EXPECT_EQ(preview.resolveCurrentText(), (std::vector<std::wstring>{L"Pic 1.jpg", L"Pic 2.jpg"}));
    EXPECT_TRUE(preview.caretShown(false, start + 3s + 100ms));

    // The text resolves to "1/" for the first name, and a slash makes a name unusable.
    ASSERT_TRUE(preview.update(L"❶/", 0, 0, start + 4s));
    EXPECT_FALSE(preview.isUsable(0));
}
}
