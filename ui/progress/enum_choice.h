// A choice control over the values of an enumeration: each entry has a tooltip, a display text and
// its value; the selected entry's tooltip is the control's. A value no entry carries selects nothing,
// and no selection reads as the value 0. GUI thread only; nothing fails.
#pragma once

#include <wx/choice.h>

#include <string>
#include <vector>

namespace mrq
{
template <class Enum>
class EnumChoice
{
public:
    struct Entry
    {
        std::wstring tooltip;
        std::wstring text;
        Enum value;
    };

    EnumChoice(wxChoice& choice, std::vector<Entry> entries) : choice_(choice), entries_(std::move(entries))
    {
        choice_.Clear();
        for (const Entry& entry : entries_)
            choice_.Append(entry.text);
    }

    void setSelectedValue(Enum value)
    {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].value == value)
            {
                if (entries_[i].tooltip.empty())
                    choice_.UnsetToolTip();
                else
                    choice_.SetToolTip(entries_[i].tooltip);
                choice_.SetSelection(static_cast<int>(i));
                return;
            }
    }

    Enum getSelectedValue() const
    {
        const int selection = choice_.GetSelection();
        if (selection < 0 || static_cast<size_t>(selection) >= entries_.size())
            return static_cast<Enum>(0);
        return entries_[selection].value;
    }

private:
    wxChoice& choice_;
    const std::vector<Entry> entries_;
};
}
