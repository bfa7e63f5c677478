#include "ui/widgets/graph_labels.h"

#include "kiv/format_unit.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

TEST(LabelFormatters, BlockSizes)
{
    struct Case
    {
        const kiv::LabelFormatter& formatter;
        double proposed, expected;
    };
    const mrq::LabelFormatterBytes bytes;
    const mrq::LabelFormatterItemCount items;
    const mrq::LabelFormatterTimeElapsed time;
    const Case cases[] = {
        {bytes, 0.5, 1},         {bytes, 0, 1},          {bytes, 1000, 1024},       {bytes, 1200, 2048},
        {items, 3, 5},           {items, 100, 100},      {items, 0.1, 1},           {items, 7, 10},
        {time, 45, 60},          {time, 1, 5},           {time, 600, 600},          {time, 100, 120},
        {time, 7'200, 7'200},    {time, 150'000, 172'800}, {time, 200'000, 216'000},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.formatter.blockSizeFor(c.proposed), c.expected) << typeid(c.formatter).name() << " " << c.proposed;
}

TEST(LabelFormatters, LabelTexts)
{
    struct Case
    {
        const kiv::LabelFormatter& formatter;
        double value;
        std::wstring expected;
    };
    const mrq::LabelFormatterBytes bytes;
    const mrq::LabelFormatterItemCount items;
    const mrq::LabelFormatterTimeElapsed time;
    const Case cases[] = {
        {time, 59.6, L"01:00"},        {time, 1, L"1 sec"},       {time, 59.4, L"59 sec"},
        {time, 3'600, L"01:00:00"},    {items, 2.5, L"3"},        {items, -2.5, L"-3"},      {items, 1234.4, kiv::formatNumber(1234)},
        {bytes, 1023.9, kiv::formatFileSize(1023)}, {bytes, 1e300, kiv::formatFileSize(9'200'000'000'000'000'000)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.formatter.formatLabel(c.value, 1), c.expected) << c.value;
}
