// The axis labels of the progress graphs, in the formats of the texts beside them: bytes as file sizes
// on steps of powers of two, item counts grouped as the locale groups them, elapsed time as "%x sec"
// or a time span on steps of round seconds, minutes, hours and days. Values of any size, also not
// finite, give a text; nothing fails.
//
//   LabelFormatterBytes().blockSizeFor(1000)    => 1024       (1200) => 2048
//   LabelFormatterTimeElapsed().blockSizeFor(150000) => 172800 (two days)
//   LabelFormatterTimeElapsed().formatLabel(59.6, 60) => L"01:00"     (1, 5) => L"1 sec"
#pragma once

#include "wx+/graph_curves.h"

#include <string>

namespace mrq
{
class LabelFormatterBytes : public kiv::LabelFormatter
{
public:
    double blockSizeFor(double proposedBlockSize) const override;
    std::wstring formatLabel(double value, double blockSize) const override;
};

// Steps of 1, 2, 5 and nice numbers above 10.
class LabelFormatterItemCount : public kiv::LabelFormatter
{
public:
    double blockSizeFor(double proposedBlockSize) const override;
    std::wstring formatLabel(double value, double blockSize) const override;
};

class LabelFormatterTimeElapsed : public kiv::LabelFormatter
{
public:
    double blockSizeFor(double proposedBlockSize) const override;
    std::wstring formatLabel(double value, double blockSize) const override;
};
}
