// The stack behind the centre status text: empty while no temporary message is pending; otherwise
// element 0 is the permanent text to restore and the rest are the messages still to show, the next one
// last. Messages are shown in the order they came, each for its own interval, and the permanent text
// comes back after the last one. These functions change the stack and say what the field shows next;
// the window applies that and keeps the timed pop. Any string type; nothing fails.
//
//   P shown, A, B queued => A shown at once; pop => B; pop => P (permanent); pop => nothing
//   permanent Q set while A is shown => A stays; the last pop gives Q
#pragma once

#include <optional>
#include <vector>

namespace mrq
{
// True: no message is pending, so the field shows the text now; otherwise it waits behind them.
template <class String>
bool setPermanentStatusText(std::vector<String>& stack, const String& text)
{
    if (stack.empty())
        return true;
    stack.front() = text;
    return false;
}

// True: the first message; the field's current text became the permanent one and the caller pops at
// once. Otherwise the message is queued behind those already waiting.
template <class String>
bool queueTemporaryStatus(std::vector<String>& stack, const String& shownText, const String& message)
{
    if (stack.empty())
    {
        stack.push_back(shownText);
        stack.push_back(message);
        return true;
    }
    stack.insert(stack.begin() + 1, message);
    return false;
}

template <class String>
struct StatusTextPop
{
    String text;
    bool permanent = false; // the stack is empty again; else another pop is due after the interval
};

// None when the stack was empty.
template <class String>
std::optional<StatusTextPop<String>> popStatusText(std::vector<String>& stack)
{
    if (stack.empty())
        return std::nullopt;
    StatusTextPop<String> pop{std::move(stack.back()), false};
    stack.pop_back();
    pop.permanent = stack.empty();
    return pop;
}
}
