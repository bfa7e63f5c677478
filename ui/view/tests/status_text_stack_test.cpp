// The status bar's middle text: temporary messages in order, the normal text restored in its own
// style, a normal text set meanwhile kept for later.
#include "ui/view/status_text_stack.h"

#include <gtest/gtest.h>

using namespace mrq;
using Display = StatusTextStack::Display;

TEST(StatusTextStack, messagesInOrderThenTheNormalText)
{
    StatusTextStack stack;
    EXPECT_EQ(stack.setNormalText(L"Ready", true), (Display{L"Ready", false, true, false}));
    EXPECT_EQ(stack.showTemporary(L"Ready", L"a"), (Display{L"a", true, false, true}));
    EXPECT_EQ(stack.showTemporary(L"a", L"b"), std::nullopt); // waits behind "a"
    EXPECT_EQ(stack.showTemporary(L"a", L"c"), std::nullopt);
    EXPECT_EQ(stack.setNormalText(L"Done", false), std::nullopt); // does not interrupt
    EXPECT_EQ(stack.pop(), (Display{L"b", true, false, true}));
    EXPECT_EQ(stack.pop(), (Display{L"c", true, false, true}));
    EXPECT_EQ(stack.pop(), (Display{L"Done", false, false, false})); // the new normal text, its new style, no timer
    EXPECT_FALSE(stack.messagesActive());
    EXPECT_EQ(stack.pop(), std::nullopt);
}

TEST(StatusTextStack, oneMessageRestoresThePreviousStyle)
{
    StatusTextStack stack;
    stack.setNormalText(L"No files to synchronize", true);
    EXPECT_TRUE(stack.showTemporary(L"No files to synchronize", L"File list exported")->startTimer);
    EXPECT_EQ(stack.pop(), (Display{L"No files to synchronize", false, true, false}));
}
