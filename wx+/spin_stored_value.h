// A spin control over a stored count that its int range may not hold (a job file keeps sizes as 64-bit
// numbers and counts as size_t): the control shows the count clamped to its range, and reads back the
// stored count itself as long as the control shows what it was given, so that opening a dialog and
// pressing OK changes nothing, nor does typing a number and then the shown one again. A count below
// the range reads back as the control's minimum, as before: there the minimum stands for "off" (no
// retry, no limit), which the dialogs keep apart. GUI thread only; nothing fails.
//
//   5,000,000,000 in a control of 0 .. 2,000,000,000 => shows 2,000,000,000, reads 5,000,000,000
//   ... after the user typed 7                        => reads 7
//   ... and then 2,000,000,000 again                  => reads 5,000,000,000
//   0 in a control of 1 .. 10                         => shows 1, reads 1
#pragma once

#include <wx/spinctrl.h>

#include <algorithm>
#include <concepts>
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

// What the control stands for: the stored value while the control shows what it was given for it
// and the value lies above its range; else what it shows, within its range (typed text the control
// has not taken in yet may lie beyond it).
template <std::integral T>
T readSpinValue(T stored, int given, int shown, int min, int max)
{
    if (shown == given && std::cmp_greater(stored, max))
        return stored;
    const int value = std::clamp(shown, min, max);
    return std::cmp_less(value, 0) && std::is_unsigned_v<T> ? T{0} : static_cast<T>(value);
}

template <std::integral T>
class StoredSpinValue
{
public:
    explicit StoredSpinValue(wxSpinCtrl& spin) : spin_(&spin) {}

    void setValue(T value)
    {
        stored_ = value;
        given_ = clampToSpinRange(value, spin_->GetMin(), spin_->GetMax());
        spin_->SetValue(given_);
    }

    // Compared with what it was given only now: a change read while the user types would take the
    // text in and move the caret.
    T getValue() const { return readSpinValue(stored_, given_, spin_->GetValue(), spin_->GetMin(), spin_->GetMax()); }

private:
    wxSpinCtrl* spin_;
    T stored_{};
    int given_ = 0;
};
}
