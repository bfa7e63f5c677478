// The enumerations of the job and program settings beyond the comparison and synchronisation
// records: how a job shows its result and runs as a batch, and how the main window and the logs look.
// Their numbers are kept in memory only; the files store the words of config_words.h.
#pragma once

#include <cstdint>

namespace mrq
{
enum class GridViewType : int32_t
{
    difference = 0, // "Difference"
    action,         // "Action"
};

enum class BatchErrorHandling : int32_t
{
    showPopup = 0, // "Show"
    cancel,        // "Cancel"
};

enum class PostBatchAction : int32_t
{
    none = 0, // "None"
    sleep,    // "Sleep"
    shutdown, // "Shutdown"
};

enum class ColorTheme : int32_t
{
    system = 0, // "Default": follow the desktop
    light,      // "Light"
    dark,       // "Dark"
};

enum class LogFileFormat : int32_t
{
    html = 0, // "HTML"
    text,     // "Text"
};

enum class GridIconSize : int32_t
{
    small = 0, // "Small"
    medium,    // "Medium"
    large,     // "Large"
};

// Columns of the configuration-history grid.
enum class ColumnTypeCfg : int32_t
{
    name = 0,     // "Name"
    lastSync = 1, // "Last"
    lastLog = 2,  // "Log"
};

// Columns of the overview tree grid.
enum class ColumnTypeTree : int32_t
{
    folder = 0,    // "Tree"
    itemCount = 1, // "Count"
    bytes = 2,     // "Bytes"
};
}
