#include "ui/widgets/tests/grid_search_testutil.h"

#include "ui/widgets/grid_search.h"

#include "kiv/utf.h"

#include <gtest/gtest.h>

namespace mrq::test
{
void expectSearchFindsWhatTheWholeTextsHold(const kiv::Grid& grid, const std::vector<std::wstring>& needles, const std::string& what)
{
    const kiv::GridData& data = *grid.getDataSource();
    const size_t rowCount = data.getRowCount();
    for (const std::wstring& needle : needles)
        for (const SearchCase searchCase : {SearchCase::respected, SearchCase::ignored})
        {
            std::wstring key = needle;
            impl::normalizeForSearchUnicode(key, searchCase);
            const auto holds = [&](size_t row) {
                for (const kiv::ColumnAttribute& column : grid.getColumnConfig())
                {
                    std::wstring cell = data.getValue(row, column.type);
                    impl::normalizeForSearchUnicode(cell, searchCase);
                    if (column.visible && cell.find(key) != std::wstring::npos)
                        return true;
                }
                return false;
            };
            for (size_t first = 0; first < rowCount; ++first)
                for (size_t end = first + 1; end <= rowCount; ++end)
                    for (const bool forward : {true, false})
                    {
                        int64_t expected = -1;
                        for (size_t i = 0; i < end - first && expected == -1; ++i)
                            if (const size_t row = forward ? first + i : end - 1 - i; holds(row))
                                expected = static_cast<int64_t>(row);
                        EXPECT_EQ(searchGridText(grid, needle, forward, first, end, searchCase), expected)
                            << kiv::utfConvert<std::string>(needle) << what << (searchCase == SearchCase::ignored ? ", case ignored" : "")
                            << " in [" << first << ", " << end << ")" << (forward ? ", forward" : ", backward");
                    }
        }
}
}
