// The copy options of a synchronisation as the global settings give them, the same for the main
// window's runs and the batch run. Nothing here fails.
#pragma once

#include "base/config/global_config.h"
#include "base/sync/synchronize.h"

namespace mrq
{
SyncOptions getSyncOptions(const GlobalConfig& globalCfg);
}
