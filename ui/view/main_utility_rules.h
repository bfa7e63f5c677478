// Small rules of the main window that need no widget: the filter summary of a filter button's tooltip,
// whether a command line acts on the selected items, whether dropped paths hold a configuration file,
// and the default configuration around a given filter. Pure functions; nothing fails.
//
//   formatFilterSummary({.include = " * ", .exclude = "*.tmp\n  /cache/ \n"})
//                                                      => "\n\nExclude:\n    *.tmp\n    /cache/"
//   hasItemMacro("viewer %ITEM_PATH%")                 => false   (macros are lower case)
//   containsConfigurationFile({"/jobs/x.MWR_BATCH"})   => true
//   containsConfigurationFile({"/a.mwr_gui/f"})        => false   (only the name after the last '/' counts)
#pragma once

#include "base/structures.h"

#include <string>
#include <vector>

namespace mrq
{
// Empty for a filter without include and exclude restrictions; otherwise it starts with an empty line,
// so that a caller puts its title in front. Time span and size limits are not part of it.
std::wstring formatFilterSummary(const FilterConfig& filter);

bool hasItemMacro(const PathString& commandLine);

// An extension "mwr_gui" or "mwr_batch" in any letter case.
bool containsConfigurationFile(const std::vector<PathString>& filePaths);

MainConfiguration makeDefaultConfigWithFilter(const FilterConfig& filter);
}
