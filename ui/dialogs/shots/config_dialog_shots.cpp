// The synchronisation settings dialog as it is used: the comparison and filter pages of a job with
// three folder pairs, the synchronisation page with two-way directions and with versioning, one pair's
// local settings, and the whole dialog laid out right to left.
#include "wx+/shots/shot_registry.h"

#include "ui/dialogs/config_dialog.h"

namespace mrq
{
namespace
{
// Holds the values that the settings dialog is opened with. It lives in a static object, so they
// are still there after the function that made the dialog has returned.
struct ShotCaller
{
    GlobalPairConfig global;
    std::vector<LocalPairConfig> pairs;
    FilterConfig defaultFilter;
    std::vector<PathString> versioningHistory{"/media/backup/Versions"}, logHistory, emailHistory{"anna@example.com"}, commandHistory;
    PathString versioningLast, logLast, keyFileLast;

    ShotCaller()
    {
        // The order matters: makePair addresses the second entry, Documents, by its index.
        for (const auto& [left, right] : {std::pair("/home/anna/Photos", "/media/backup/Photos"), std::pair("/home/anna/Documents", "sftp://anna@nas.local/docs"),
                                          std::pair("/home/anna/Music", "/media/backup/Music")})
        {
            LocalPairConfig pair;
            pair.folderPhraseLeft = left;
            pair.folderPhraseRight = right;
            pairs.push_back(pair);
        }
        global.filter.exclude = "*.tmp\n/.cache/\n*/Thumbs.db";
        global.miscConfig.autoRetryCount = 2;
        global.miscConfig.autoRetryDelay = 5;
        global.miscConfig.postSyncCommand = L"notify-send \"Backup done\"";
    }

    // The shots of the job's common settings leave pairIndex at -1. A value from 0 up is an index
    // into pairs.
    wxTopLevelWindow* open(SyncConfigPanel page, int pairIndex = -1)
    {
        return new ConfigDialog(nullptr, page, pairIndex, true, global, pairs, defaultFilter, versioningHistory, versioningLast, logHistory, logLast,
                                PathString("/home/anna/.local/share/Mirrorwright/Logs"), 20, keyFileLast, emailHistory, 20, commandHistory, 20);
    }
};

// Assigning a fresh object undoes what an earlier shot changed, such as the versioning settings,
// so the pictures do not depend on their order. The object keeps its address. Changes must be made
// after this call and before open.
ShotCaller& caller()
{
    kiv::ensureShotImages();
    static ShotCaller shotCaller;
    shotCaller = ShotCaller();
    return shotCaller;
}

wxTopLevelWindow* makeCompare() { return caller().open(SyncConfigPanel::comparison); }
wxTopLevelWindow* makeFilter() { return caller().open(SyncConfigPanel::filter); }

wxTopLevelWindow* makeSyncTwoWay() { return caller().open(SyncConfigPanel::sync); }

// Fills in the settings first and opens the dialog last, so that it is built from them. The
// minimum count of 2 stays below the maximum of 10.
wxTopLevelWindow* makeSyncVersioning()
{
    ShotCaller& c = caller();
    c.global.syncConfig.directions = getDefaultDirections(SyncVariant::mirror);
    c.global.syncConfig.deletionPolicy = DeletionPolicy::versioning;
    c.global.syncConfig.versioningFolder = "/media/backup/Versions";
    c.global.syncConfig.versioningStyle = VersioningStyle::timestampFile;
    c.global.syncConfig.maxAgeDays = 30;
    c.global.syncConfig.minCount = 2;
    c.global.syncConfig.maxCount = 10;
    return c.open(SyncConfigPanel::sync);
}

wxTopLevelWindow* makePair()
{
    ShotCaller& c = caller();
    CompareSettings byContent;
    byContent.compareVariant = CompareVariant::content;
    // Index 1 here and in the open call must name the same pair, or the page would show a pair
    // without local settings.
    c.pairs[1].localCompareSettings = byContent;
    return c.open(SyncConfigPanel::comparison, 1);
}

// Sets the direction on each window itself and then goes down through its children, ending at
// windows that have none.
void setRightToLeft(wxWindow& window)
{
    window.SetLayoutDirection(wxLayout_RightToLeft);
    for (wxWindow* child : window.GetChildren())
        setRightToLeft(*child);
}

// Every control laid out right to left. (The pictures mirror with the program's language, which a
// shot does not switch.)
wxTopLevelWindow* makeRightToLeft()
{
    wxTopLevelWindow* dialog = caller().open(SyncConfigPanel::sync);
    setRightToLeft(*dialog);
    // The controls were placed while the dialog was built, so they have to be arranged again once
    // the direction has changed.
    dialog->Layout();
    return dialog;
}

// These constants are constructed during static initialisation, so each hands over a function and
// not a finished dialog. Windows cannot be created before the toolkit is running.
const kiv::ShotRegistration compareShot{"config-compare", makeCompare};
const kiv::ShotRegistration filterShot{"config-filter", makeFilter};
const kiv::ShotRegistration syncTwoWayShot{"config-sync-twoway", makeSyncTwoWay};
const kiv::ShotRegistration syncVersioningShot{"config-sync-versioning", makeSyncVersioning};
const kiv::ShotRegistration pairShot{"config-pair", makePair};
const kiv::ShotRegistration rightToLeftShot{"config-rtl", makeRightToLeft};
}
}
