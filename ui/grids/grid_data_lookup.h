// The data source of a grid as the class its module installed. A grid without it is a programming
// error of the caller: std::runtime_error naming the call's source place and the grid.
//
//   getGridData<GridDataTree>(plainGrid, "treegrid") => throws "<file>[<line>] treegrid was not initialized."
#pragma once

#include "wx+/grid.h"

#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mrq
{
template <class Data>
Data& getGridData(const kiv::Grid& grid, std::string_view gridName, std::source_location where = std::source_location::current())
{
    if (auto* data = dynamic_cast<Data*>(grid.getDataSource().get()))
        return *data;
    throw std::runtime_error(std::string(where.file_name()) + "[" + std::to_string(where.line()) + "] " + std::string(gridName) +
                             " was not initialized.");
}

template <class Data>
Data* findGridData(const kiv::Grid& grid)
{
    return dynamic_cast<Data*>(grid.getDataSource().get());
}
}
