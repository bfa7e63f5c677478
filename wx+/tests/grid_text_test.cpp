#include "wx+/grid_text.h"

#include <gtest/gtest.h>

using namespace kiv;

namespace
{
// Every character 10 px wide, the ellipsis 6 px.
wxSize measure(const std::wstring& text)
{
    int width = 0;
    for (wchar_t c : text)
        width += c == L'\u2026' ? 6 : 10;
    return {width, 12};
}

TEST(GridTextCut, table)
{
    struct Case
    {
        std::wstring text;
        int width;
        std::wstring shown;
    };
    const Case cases[] = {
        {L"abcdef", 60, L"abcdef"},            // fits
        {L"abcdef", 59, L"abcde\u2026"},       // one character too wide: the longest prefix that fits
        {L"abcdef", 56, L"abcde\u2026"},
        {L"abcdef", 55, L"abcd\u2026"},
        {L"x", 3, L"x"},                       // one character is never cut
        {L"\U0001F600", 3, L"\U0001F600"},     // nor one outside the BMP: one code point
        {L"ab", 5, L"\u2026"},                 // no prefix fits: the ellipsis alone
        {L"\U0001F600\U0001F601\U0001F602", 29, L"\U0001F600\U0001F601\u2026"}, // cut between code points
        {std::wstring{L'a', static_cast<wchar_t>(0xD800), L'b', L'c'}, 35, L"a\uFFFD\u2026"}, // a lone surrogate is shown as U+FFFD
    };
    for (const Case& c : cases)
    {
        const FittedText fitted = fitTextToWidth(c.text, measure(c.text), c.width, measure);
        EXPECT_EQ(fitted.text, c.shown) << c.width;
        EXPECT_EQ(fitted.extent, measure(c.shown));
    }
}

TEST(GridTextCut, bisectionMeasuresLogarithmicallyOften)
{
    const std::wstring text(100000, L'a');
    int calls = 0;
    const auto counting = [&](const std::wstring& t) {
        ++calls;
        return measure(t);
    };
    EXPECT_EQ(fitTextToWidth(text, measure(text), 506, counting).text, std::wstring(50, L'a') + L'\u2026');
    EXPECT_LE(calls, 18);
}

TEST(GridTextAlignment, positions)
{
    const wxRect rect(10, 20, 100, 30);
    EXPECT_EQ(getAlignedTextPos(rect, {40, 10}, wxALIGN_LEFT), wxPoint(10, 20));
    EXPECT_EQ(getAlignedTextPos(rect, {40, 10}, wxALIGN_RIGHT | wxALIGN_BOTTOM), wxPoint(70, 40));
    EXPECT_EQ(getAlignedTextPos(rect, {41, 11}, wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL), wxPoint(39, 29));
    EXPECT_EQ(getAlignedTextPos(rect, {103, 10}, wxALIGN_CENTER_HORIZONTAL), wxPoint(8, 20)); // -3: 2 px left
}

TEST(GridBorders, sidesAndTheWholeRectangle)
{
    EXPECT_EQ(getBorderRects({0, 0, 5, 20}, 3, wxLEFT | wxRIGHT | wxTOP | wxBOTTOM), std::vector<wxRect>{wxRect(0, 0, 5, 20)});
    EXPECT_EQ(getBorderRects({2, 3, 10, 20}, 1, wxRIGHT | wxBOTTOM),
              (std::vector<wxRect>{wxRect(11, 3, 1, 20), wxRect(2, 22, 10, 1)}));
    EXPECT_EQ(getBorderRects({0, 0, 5, 20}, 3, wxLEFT), std::vector<wxRect>{wxRect(0, 0, 3, 20)});
    EXPECT_TRUE(getBorderRects({0, 0, 0, 20}, 1, wxLEFT).empty());
    EXPECT_TRUE(getBorderRects({0, 0, 5, 20}, 0, wxLEFT).empty());
}
}
