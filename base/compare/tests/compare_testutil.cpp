/*
 * Gives the comparison tests pair configurations, recorded phases and in-memory folders named by
 * phrase. A MemPhrases object swaps its own back end in for the one registered as mtp, and its
 * destructor puts the former one back, so nested objects must end in reverse order. Its resolver
 * uses the object itself, so no phrase may still be resolving when it is destroyed.
 */
#include "base/compare/tests/compare_testutil.h"

#include "afs/tests/mem_fs_testutil.h"
#include "kiv/thread.h"

#include <thread>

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

FolderPairCfg makePairCfg(const std::string& left, const std::string& right, CompareVariant variant)
{
    FolderPairCfg cfg = makePairCfg(variant);
    cfg.folderPhraseLeft = PathString(left);
    cfg.folderPhraseRight = PathString(right);
    return cfg;
}

MemPhrases::MemPhrases(std::chrono::milliseconds delay)
{
    previous_ = registerBackEnd({DeviceKind::mtp, {
        [](const PathString& phrase) { return phrase.view().starts_with("mem:"); },
        [this, delay](const PathString& phrase)
        {
            // Counted before the delay, so a test can see a resolution that is still waiting.
            ++resolved;
            std::this_thread::sleep_for(delay);
            // "mem:vol/a/b" gives volume "vol" and path "a/b"; "mem:vol" has no slash and gives
            // the volume with an empty path.
            const std::string_view rest = phrase.view().substr(4);
            const size_t slash = rest.find('/');
            return MemFs::makePath(std::string(rest.substr(0, slash)),
                                   slash == std::string_view::npos ? PathString() : PathString(rest.substr(slash + 1)));
        },
    }, {}, {}});
}

MemPhrases::~MemPhrases() { registerBackEnd(previous_); }
}
