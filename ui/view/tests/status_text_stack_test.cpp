#include "ui/view/status_text_stack.h"

#include <gtest/gtest.h>

using namespace mrq;

namespace
{
std::wstring text(const wchar_t* t)
{
    return t;
}

// Pops until the stack is empty: the texts in the order the field shows them, the permanent one marked.
std::vector<std::wstring> drain(std::vector<std::wstring>& stack)
{
    std::vector<std::wstring> shown;
    while (const std::optional<StatusTextPop<std::wstring>> pop = popStatusText(stack))
        shown.push_back(pop->permanent ? L"permanent:" + pop->text : pop->text);
    return shown;
}

TEST(StatusTextStack, messagesShowInTheOrderTheyCameThenThePermanentText)
{
    std::vector<std::wstring> stack;
    EXPECT_TRUE(queueTemporaryStatus(stack, text(L"P"), text(L"A")));
    EXPECT_FALSE(queueTemporaryStatus(stack, text(L"A"), text(L"B")));
    EXPECT_FALSE(queueTemporaryStatus(stack, text(L"A"), text(L"C")));
    EXPECT_EQ(drain(stack), (std::vector<std::wstring>{L"A", L"B", L"C", L"permanent:P"}));
    EXPECT_FALSE(popStatusText(stack));
}

TEST(StatusTextStack, aPermanentTextSetMeanwhileWaitsForTheMessages)
{
    std::vector<std::wstring> stack;
    EXPECT_TRUE(setPermanentStatusText(stack, text(L"ignored: shown directly")));
    EXPECT_TRUE(stack.empty());

    ASSERT_TRUE(queueTemporaryStatus(stack, text(L"P"), text(L"A")));
    ASSERT_EQ(popStatusText(stack)->text, L"A");
    EXPECT_FALSE(setPermanentStatusText(stack, text(L"Q")));
    EXPECT_FALSE(queueTemporaryStatus(stack, text(L"A"), text(L"B")));
    EXPECT_EQ(drain(stack), (std::vector<std::wstring>{L"B", L"permanent:Q"}));

    // Idle again: the next message starts a new round from what the field shows.
    EXPECT_TRUE(queueTemporaryStatus(stack, text(L"Q"), text(L"D")));
    EXPECT_EQ(drain(stack), (std::vector<std::wstring>{L"D", L"permanent:Q"}));
}
}
