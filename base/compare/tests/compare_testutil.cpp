#include "base/compare/tests/compare_testutil.h"

#include "kiv/thread.h"

#include <unistd.h>

namespace mrq::test
{
std::string currentThreadName() { return kiv::toStdString(kiv::getThreadName(gettid())); }

void ScriptedProcessCallback::initNewPhase(int itemsTotal, int64_t bytesTotal, ProcessPhase phase)
{
    check();
    phases.emplace_back(itemsTotal, bytesTotal, phase);
    rec.requestUiUpdate(true);
}

FolderPairCfg makePairCfg(CompareVariant variant, FilterRef hardFilter, SymlinkHandling links)
{
    FolderPairCfg cfg;
    cfg.compareVariant = variant;
    cfg.symlinkHandling = links;
    cfg.filter.hardFilter = std::move(hardFilter);
    return cfg;
}
}
