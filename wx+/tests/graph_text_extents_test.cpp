/*
 * Checks the store of text sizes by counting how often it has to call the measuring functions
 * handed to it. A repeated text must come from the store, another font must empty it, and a full
 * store must start over.
 */
#include "wx+/graph_text_extents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kiv;

// A font with a face loads the system's font configuration, which the library keeps for the process.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer calls this function by its name, hence the C linkage. Leaks with this library
    // in their stack are left out of its report.
    return "leak:libfontconfig.so\n";
}

namespace
{
struct CountingMeasurer
{
    std::vector<std::wstring> measured;
    int charHeights = 0;

    wxSize operator()(const std::wstring& text)
    {
        measured.push_back(text);
        return {static_cast<int>(text.size()) * 7, 13};
    }
};

TEST(GraphTextExtents, aTextIsMeasuredOncePerFont)
{
    GraphTextExtents extents;
    CountingMeasurer measurer;
    // The lambda refers to the one measurer, so the counts add up here even if the lambda itself
    // is copied.
    const auto measure = [&](const std::wstring& text) { return measurer(text); };
    const auto charHeight = [&] { return ++measurer.charHeights, 13; };

    extents.forFont(wxFont());
    EXPECT_EQ(extents.extent(L"10 sec", measure), wxSize(42, 13));
    EXPECT_EQ(extents.extent(L"20 sec", measure), wxSize(42, 13));
    EXPECT_EQ(extents.extent(L"10 sec", measure), wxSize(42, 13));
    EXPECT_EQ(extents.charHeight(charHeight), 13);
    EXPECT_EQ(extents.charHeight(charHeight), 13);
    extents.forFont(wxFont()); // the same font: nothing forgotten
    extents.extent(L"10 sec", measure);
    // Four requests led to two measurements: the repeats of "10 sec", before and after the second
    // forFont(), were answered from the store.
    EXPECT_EQ(measurer.measured, (std::vector<std::wstring>{L"10 sec", L"20 sec"}));
    EXPECT_EQ(measurer.charHeights, 1);

    // Another font gives other sizes: everything is measured again.
    extents.forFont(wxFont(wxFontInfo(12).Family(wxFONTFAMILY_SWISS)));
    extents.extent(L"10 sec", measure);
    extents.charHeight(charHeight);
    EXPECT_EQ(measurer.measured.size(), 3u);
    EXPECT_EQ(measurer.charHeights, 2);
}

TEST(GraphTextExtents, aFullStoreStartsOver)
{
    GraphTextExtents extents;
    CountingMeasurer measurer;
    const auto measure = [&](const std::wstring& text) { return measurer(text); };
    for (size_t i = 0; i < GraphTextExtents::maxStored; ++i)
        extents.extent(std::to_wstring(i), measure);
    EXPECT_EQ(extents.storedCount(), GraphTextExtents::maxStored);
    // One text more than fits: the store is emptied first and then holds just this one.
    EXPECT_EQ(extents.extent(L"new", measure), wxSize(21, 13));
    EXPECT_EQ(extents.storedCount(), 1u);
    EXPECT_EQ(extents.extent(L"new", measure), wxSize(21, 13));
    // The second request for "new" added no measurement, so the fresh store works as before.
    EXPECT_EQ(measurer.measured.size(), GraphTextExtents::maxStored + 1);
}
}
