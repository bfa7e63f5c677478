// Job files: the records of a window job (.mwr_gui) and a batch job (.mwr_batch), their elements as one
// description each (settings_schema.h) with the upgrades of every older format, reading and writing one file, and the job name shown for a file.
// Reading follows the common frame (config_file.h): a FileError only for a file unusable as a whole,
// otherwise the configuration with a warning text naming what kept its default. Writing raises the
// FileError of the save. Nothing keeps state between calls; any thread may call.
//
//   getJobNameFromPath("/jobs/Backup.daily.mwr_batch") => "Backup.daily"
//   getJobNameFromPath("/jobs/Backup")                 => "Backup"
//   getJobNameFromPath("Backup.mwr_gui")               => "Backup"
#pragma once

#include "base/config/config_file.h"
#include "base/config/settings_schema.h"
#include "base/settings_enums.h"
#include "base/structures.h"

#include <string>
#include <utility>

namespace mrq
{
struct MwrGuiConfig
{
    MainConfiguration mainCfg; // the notes are part of it
    GridViewType gridViewType = GridViewType::action;

    bool operator==(const MwrGuiConfig&) const = default;
};

struct BatchSettings
{
    bool minimizeProgressDialog = false;
    bool autoCloseSummary = false;
    BatchErrorHandling errorHandling = BatchErrorHandling::showPopup;
    PostBatchAction postBatchAction = PostBatchAction::none;
};

struct MwrBatchConfig
{
    MwrGuiConfig guiCfg;
    BatchSettings batchCfg;
};

// The elements of each job type below the root, in file order.
const SettingsSchema<MwrGuiConfig>& guiConfigSchema();
const SettingsSchema<MwrBatchConfig>& batchConfigSchema();

// The context of reading a job's elements: the folder phrases' "Threads" counts go to its main
// configuration, and writing takes them from there ({.parallelOps = &mainCfg.deviceParallelOps}).
SettingsReadContext jobReadContext(MainConfiguration& mainCfg, int formatVersion = 0);

// The caller has loaded the file and checked its type.
ConfigReadResult<MwrGuiConfig> readGuiConfigFile(const kiv::XmlDoc& doc, const PathString& filePath); // throw FileError
ConfigReadResult<MwrBatchConfig> readBatchConfigFile(const PathString& filePath); // throw FileError

// newFileMode applies only when the file is created (getNewConfigFileMode); a rewrite keeps the mode.
void writeGuiConfigFile(const MwrGuiConfig& guiCfg, const PathString& filePath, mode_t newFileMode = 0666); // throw FileError
void writeBatchConfigFile(const MwrBatchConfig& batchCfg, const PathString& filePath, mode_t newFileMode = 0666); // throw FileError

std::wstring getJobNameFromPath(const PathString& filePath);
}
