// The effective comparison settings of one folder pair, one per pair in configuration order: the
// pair's local settings where present, else the main configuration's, with its hard and soft filters
// already combined. The comparison builds them before a run.
#pragma once

#include "base/path_filter.h"
#include "base/soft_filter.h"
#include "base/structures.h"

#include <vector>

namespace mrq
{
struct FolderPairCfg
{
    PathString folderPhraseLeft;
    PathString folderPhraseRight;

    CompareVariant compareVariant = CompareVariant::timeAndSize;
    SymlinkHandling symlinkHandling = SymlinkHandling::exclude;
    std::vector<unsigned int> ignoreTimeShiftMinutes;

    struct Filters
    {
        FilterRef hardFilter; // never null
        SoftFilter softFilter;
    } filter;

    SyncDirectionConfig directions;
};
}
