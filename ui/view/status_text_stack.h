// The middle text of the main window's status bar: a normal text that commands set, and temporary
// messages shown one after another (3 seconds each, the window's timer pops them) before the normal
// text comes back in its own style. Plain state; nothing fails.
//
//   normal "Ready", messages "a", "b" => shown "a", then "b", then "Ready"
//   setNormal("Done") while "a" shows => "a" stays; "Done" returns after the messages
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mrq
{
class StatusTextStack
{
public:
    // What the control shows after a call; none: leave it as it is.
    struct Display
    {
        std::wstring text;
        bool temporaryStyle = false; // bold in the temporary colour
        bool highlight = false;      // the normal text's own highlight (bold and coloured too)
        bool startTimer = false;     // pop again after 3 seconds

        bool operator==(const Display&) const = default;
    };

    // shownText: what the control holds now (the normal text when no message is active).
    std::optional<Display> setNormalText(const std::wstring& text, bool highlight);
    std::optional<Display> showTemporary(const std::wstring& shownText, const std::wstring& message);
    std::optional<Display> pop();

    bool messagesActive() const { return !stack_.empty(); }

private:
    // Empty while no message is active; else the normal text first, the message to show next last.
    std::vector<std::wstring> stack_;
    bool highlight_ = false;
};
}
