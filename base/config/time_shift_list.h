// The text form of the ignored time shifts (minutes by which two modification times may differ and
// still count as equal), as the job files store it and the settings dialog shows it. Nothing fails:
// an item without a number reads as 0 and is dropped.
//
//   "1:30, 2"  => 90, 120        "-1;1" => 60        "2:90" => 210        "abc" => (empty)
//   60, 90, 125 => "1, 1:30, 2:05"                    30 => "0:30"
#pragma once

#include <string>
#include <vector>

namespace mrq
{
// Ascending, without duplicates and without 0. Items end at ',', ';' and ' ' (not at tabs).
std::vector<unsigned int> parseTimeShiftList(const std::wstring& text);

std::wstring formatTimeShiftList(const std::vector<unsigned int>& minutes);
}
