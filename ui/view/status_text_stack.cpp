/*
 * Keeps the permanent text at the front of the stack and takes messages from the back, so new ones
 * go in right behind the front. An empty result means the display stays as it is.
 */
#include "ui/view/status_text_stack.h"

namespace mrq
{
std::optional<StatusTextStack::Display> StatusTextStack::setNormalText(const std::wstring& text, bool highlight)
{
    highlight_ = highlight;
    if (!stack_.empty())
    {
        stack_.front() = text; // shown once the messages are done
        return std::nullopt;
    }
    return Display{text, false, highlight, false};
}

std::optional<StatusTextStack::Display> StatusTextStack::showTemporary(const std::wstring& shownText, const std::wstring& message)
{
    if (!stack_.empty())
    {
        // With P, B waiting, adding C gives P, C, B, so B is popped first.
        stack_.insert(stack_.begin() + 1, message); // after the messages already waiting
        return std::nullopt;
    }
    stack_ = {shownText, message};
    return pop();
}

std::optional<StatusTextStack::Display> StatusTextStack::pop()
{
    if (stack_.empty())
        return std::nullopt;
    const std::wstring text = stack_.back();
    stack_.pop_back();
    // The last element is the permanent text, shown with the latest highlight_.
    if (stack_.empty())
        return Display{text, false, highlight_, false};
    return Display{text, true, false, true};
}
}
