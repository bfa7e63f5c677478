// How the Compare and Synchronize buttons look after every refresh of the main window: the comparison
// variant's image and name (none and "Multiple..." when the folder pairs differ), the sync variant's
// image and name, the database image while a pair's directions come from change detection, the
// highlight colours (Compare while there is no result, Synchronize while something is to do), and
// whether the file list can be exported. Pure functions; nothing fails.
//
//   all pairs by content, no result        => "cmp_content", L"File content", Compare highlighted
//   pairs two way and mirror, 3 operations => no variant image, L"Multiple...", Synchronize highlighted
#pragma once

#include "base/structures.h"

#include <cstdint>
#include <string>

namespace mrq
{
struct TopButtonLooks
{
    const char* compareImage = nullptr; // "cmp_time", "cmp_content", "cmp_size"; none when the pairs differ
    std::wstring compareText;
    bool compareHighlighted = false;

    const char* syncVariantImage = nullptr; // "sync_twoway", "sync_mirror", "sync_update", "sync_custom"
    const char* syncDatabaseImage = nullptr; // "database"
    std::wstring syncText;
    bool syncHighlighted = false;

    bool exportEnabled = false;
};

// plannedOperations: creates, updates and deletes of both sides (conflicts do not count).
TopButtonLooks getTopButtonLooks(const MainConfiguration& mainCfg, bool hasResult, int64_t plannedOperations);

struct ButtonColour
{
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    bool operator==(const ButtonColour&) const = default;
};
ButtonColour getCompareHighlightColour(bool darkAppearance);
ButtonColour getSyncHighlightColour(bool darkAppearance);
}
