#include "ui/view/grid_column_attributes.h"

#include <gtest/gtest.h>

using namespace mrq;

namespace
{
using Rim = ColumnTypeRim;

std::vector<kiv::ColumnAttribute> asGrid(const std::vector<ColAttribRim>& attrs)
{
    std::vector<kiv::ColumnAttribute> out;
    for (const ColAttribRim& a : attrs)
        out.push_back({static_cast<kiv::ColumnType>(a.type), a.offset, a.stretch, a.visible});
    return out;
}

const std::vector<ColAttribRim> fileDefaults{
    {Rim::path, -100, 1, true}, {Rim::extension, 60, 0, false}, {Rim::date, 110, 0, false}, {Rim::size, 80, 0, true}};

TEST(GridColumnAttributes, storedColumnsFirstThenMissingDefaultsFirstOfEachTypeKept)
{
    struct Case
    {
        const char* what;
        std::vector<ColAttribRim> stored;
        std::vector<ColAttribRim> expected;
    };
    const Case cases[]{
        {"empty stored list", {}, fileDefaults},
        {"two of four types",
         {{Rim::size, 50, 0, false}, {Rim::path, -7, 2, true}},
         {{Rim::size, 50, 0, false}, {Rim::path, -7, 2, true}, {Rim::extension, 60, 0, false}, {Rim::date, 110, 0, false}}},
        {"a type named twice",
         {{Rim::date, 5, 0, true}, {Rim::path, -1, 1, true}, {Rim::date, 999, 0, false}},
         {{Rim::date, 5, 0, true}, {Rim::path, -1, 1, true}, {Rim::extension, 60, 0, false}, {Rim::size, 80, 0, true}}},
        {"a type the defaults do not know",
         {{static_cast<Rim>(9), 33, 0, true}},
         {{static_cast<Rim>(9), 33, 0, true}, fileDefaults[0], fileDefaults[1], fileDefaults[2], fileDefaults[3]}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toGridColumnAttributes(c.stored, fileDefaults), asGrid(c.expected)) << c.what;
}

TEST(GridColumnAttributes, theDefaultsAsBothListsGiveTheDefaults)
{
    EXPECT_EQ(toGridColumnAttributes(getFileGridDefaultColAttribs(), getFileGridDefaultColAttribs()),
              asGrid(getFileGridDefaultColAttribs()));
}

TEST(GridColumnAttributes, overviewListsMergeAndEveryListComesBackAsStored)
{
    const std::vector<ColAttribTree> treeDefaults{
        {ColumnTypeTree::folder, -120, 1, true}, {ColumnTypeTree::itemCount, 60, 0, true}, {ColumnTypeTree::bytes, 60, 0, true}};
    const std::vector<ColAttribTree> stored{{ColumnTypeTree::bytes, 90, 0, false}};
    const std::vector<kiv::ColumnAttribute> grid = toGridColumnAttributesTree(stored, treeDefaults);
    ASSERT_EQ(grid.size(), 3u);
    EXPECT_EQ(grid[0], (kiv::ColumnAttribute{static_cast<kiv::ColumnType>(ColumnTypeTree::bytes), 90, 0, false}));
    EXPECT_EQ(grid[1].type, static_cast<kiv::ColumnType>(ColumnTypeTree::folder));

    EXPECT_EQ(fromGridColumnAttributes<ColumnTypeTree>(grid),
              (std::vector<ColAttribTree>{stored[0], treeDefaults[0], treeDefaults[1]}));
    EXPECT_EQ(fromGridColumnAttributes<ColumnTypeRim>(asGrid(fileDefaults)), fileDefaults);
    EXPECT_TRUE(fromGridColumnAttributes<ColumnTypeCfg>({}).empty());
}
}
