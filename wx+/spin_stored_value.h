// A spin control over a stored count that its int range may not hold (a job file keeps sizes as 64-bit
// numbers and counts as size_t): the control shows the count clamped to its range, and reads back the
// stored count itself as long as the user has not changed the control, so that opening a dialog and
// pressing OK changes nothing. A count below the range reads back as the control's minimum, as
// before: there the minimum stands for "off" (no retry, no limit), which the dialogs keep apart. GUI
// thread only; nothing fails.
//
//   5,000,000,000 in a control of 0 .. 2,000,000,000 => shows 2,000,000,000, reads 5,000,000,000
//   ... after the user typed 7                        => reads 7
//   0 in a control of 1 .. 10                         => shows 1, reads 1
#pragma once

#include <wx/spinctrl.h>

#include <algorithm>
#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>

namespace kiv
{
// What a control of the range min .. max shows for the value.
template <std::integral T>
int clampToSpinRange(T value, int min, int max)
{
    if (std::cmp_less(value, min))
        return min;
    if (std::cmp_greater(value, max))
        return max;
    return static_cast<int>(value);
}

// What the control stands for: the stored value while the user has not changed the control and the
// value lies above its range; else what it shows, within its range (typed text the control has not
// taken in yet may lie beyond it).
template <std::integral T>
T readSpinValue(T stored, bool changedByUser, int shown, int min, int max)
{
    if (!changedByUser && std::cmp_greater(stored, max))
        return stored;
    const int value = std::clamp(shown, min, max);
    return std::cmp_less(value, 0) && std::is_unsigned_v<T> ? T{0} : static_cast<T>(value);
}

template <std::integral T>
class StoredSpinValue
{
public:
    explicit StoredSpinValue(wxSpinCtrl& spin) : spin_(&spin)
    {
        // The flag is shared with the handlers, so that neither the control nor this record must
        // outlive the other; SetValue sends neither event.
        const auto markChanged = [changed = changed_](wxEvent& event) {
            *changed = true;
            event.Skip();
        };
        spin.Bind(wxEVT_TEXT, markChanged);
        spin.Bind(wxEVT_SPINCTRL, markChanged);
    }

    void setValue(T value)
    {
        stored_ = value;
        spin_->SetValue(clampToSpinRange(value, spin_->GetMin(), spin_->GetMax()));
        *changed_ = false;
    }

    T getValue() const { return readSpinValue(stored_, *changed_, spin_->GetValue(), spin_->GetMin(), spin_->GetMax()); }

private:
    wxSpinCtrl* spin_;
    std::shared_ptr<bool> changed_ = std::make_shared<bool>(false);
    T stored_{};
};
}
