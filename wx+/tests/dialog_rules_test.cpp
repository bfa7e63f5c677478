// The popup's and the dialog helpers' decisions, without a display.
#include "wx+/dialog_helpers.h"
#include "wx+/popup_dialog.h"

#include <gtest/gtest.h>

using namespace kiv;

namespace
{
std::vector<std::pair<std::wstring, bool>> blocksOf(const std::wstring& text)
{
    std::vector<std::pair<std::wstring, bool>> out;
    for (const TextBlock& block : splitTextAtUrls(text))
        out.emplace_back(block.text, block.isUrl);
    return out;
}

TEST(DialogRules, linksRunFromHttpsToWhiteSpace)
{
    using Blocks = std::vector<std::pair<std::wstring, bool>>;
    EXPECT_EQ(blocksOf(L"see https://a.b/c). next"), (Blocks{{L"see ", false}, {L"https://a.b/c).", true}, {L" next", false}}));
    EXPECT_EQ(blocksOf(L"https://x\thttps://y"), (Blocks{{L"https://x", true}, {L"\t", false}, {L"https://y", true}}));
    EXPECT_EQ(blocksOf(L"HTTPS://x http://y"), (Blocks{{L"HTTPS://x http://y", false}}));
    EXPECT_EQ(blocksOf(L"(https://x)\n"), (Blocks{{L"(", false}, {L"https://x)", true}, {L"\n", false}}));
    EXPECT_TRUE(blocksOf(L"").empty());
}

TEST(DialogRules, aFinalEmptyLineIsKept)
{
    EXPECT_EQ(keepFinalEmptyLine(L"a\n\n"), L"a\n\u200B\n");
    EXPECT_EQ(keepFinalEmptyLine(L"\n\n"), L"\n\u200B\n");
    EXPECT_EQ(keepFinalEmptyLine(L"a\n"), L"a\n");
    EXPECT_EQ(keepFinalEmptyLine(L"\n"), L"\n");
}

// GTK's order: the affirmative answer at the right end, Cancel just before it, the other answers
// further left; whatever order the caller names them in, and only those it names.
TEST(DialogRules, buttonRowEndsWithCancelThenTheAffirmativeAnswer)
{
    using enum ConfirmationButton;
    using Row = std::vector<ConfirmationButton>;
    struct Case
    {
        Row given;
        Row leftToRight;
    };
    const Case cases[] = {
        {{accept, cancel}, {cancel, accept}},                                           // OK, Start, Copy, Rename
        {{accept, acceptAll, cancel}, {acceptAll, cancel, accept}},                     // Ignore all, Home page
        {{accept, decline, cancel}, {decline, cancel, accept}},                         // Don't save, Switch
        {{accept, acceptAll, decline, cancel}, {decline, acceptAll, cancel, accept}},
        {{cancel, decline, acceptAll, accept}, {decline, acceptAll, cancel, accept}},
        {{accept}, {accept}},                                                           // Close alone
        {{cancel}, {cancel}},
        {{}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(buttonRowOrder(c.given), c.leftToRight);
}

TEST(DialogRules, titleNamesTheProgramWithoutAParentOnScreen)
{
    const std::wstring name = L"Mirrorwright";
    EXPECT_EQ(popupTitle(DialogInfoType::warning, L"", false, name), L"Mirrorwright \u2013 Warning");
    EXPECT_EQ(popupTitle(DialogInfoType::error, L"", true, name), L"Error");
    EXPECT_EQ(popupTitle(DialogInfoType::info, L"", false, name), L"Mirrorwright");
    EXPECT_EQ(popupTitle(DialogInfoType::info, L"", true, name), L"");
    EXPECT_EQ(popupTitle(DialogInfoType::warning, L"Delete", false, name), L"Mirrorwright \u2013 Delete");
}

TEST(DialogRules, textViewGrowsWithItsLinesUpToTheLimits)
{
    // Every character 10 pixels wide, every line 20 high; a scroll bar of 25, 40 more once a line wraps.
    const auto measure = [](const std::wstring& line) { return wxSize(10 * static_cast<int>(line.size()), 20); };
    const auto extra = [] { return 40; };
    struct Case
    {
        std::wstring text;
        int maxWidth;
        int maxHeight;
        std::optional<wxSize> expected;
    };
    const std::wstring longLine(60, L'x'); // 600 pixels: two rows in 475
    std::wstring manyLines;
    for (int i = 0; i < 100; ++i)
        manyLines += L"line\n";
    const Case cases[] = {
        {L"abc", 500, 400, wxSize(55, 40)},
        {L"abc\n\nde", 500, 400, wxSize(55, 80)},                // the empty line counts as a row
        {L"short\n" + longLine, 500, 400, wxSize(500, 80)},     // wraps: as wide as allowed
        {manyLines, 500, 200, wxSize(65, 200)},                   // capped: it scrolls
        {L"abc", 25, 400, std::nullopt},                          // no room beside the scroll bar
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitTextView(c.text, c.maxWidth, c.maxHeight, 25, extra, measure), c.expected) << c.text.substr(0, 20);
}
}
