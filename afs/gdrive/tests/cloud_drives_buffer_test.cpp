// ctest-labels: net
#include "afs/gdrive/gdrive_drives_buffer.h"
#include "afs/gdrive/tests/cloud_fake_testutil.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <fstream>

namespace mrq::test
{
namespace
{
// Checks how location names turn into a root folder and the file state of the drive that holds it,
// and what a synchronisation keeps. The fixture's account holds the awkward cases: drive d1 is
// listed twice, "Dup" names both a drive and a starred folder, and Orphan lies in a drive that is
// not listed. One test looks up each name after a sync; the other renames a drive and then makes a
// sync fail.
class CloudDrivesBufferTest : public CloudFakeTest
{
protected:
    void SetUp() override
    {
        CloudFakeTest::SetUp();
        service().reset(R"({"drives": [{"id": "d1", "name": "Team"}, {"id": "d2", "name": "Dup"}, {"id": "d1", "name": "Again"}],
            "items": {
            "s1": {"name": "Star", "mimeType": "application/vnd.google-apps.folder", "parents": ["root-1"], "starred": true},
            "s2": {"name": "Pics", "mimeType": "application/vnd.google-apps.folder", "parents": ["d1"], "starred": true, "driveId": "d1"},
            "s3": {"name": "Dup", "mimeType": "application/vnd.google-apps.folder", "parents": ["root-1"], "starred": true},
            "s4": {"name": "Orphan", "mimeType": "application/vnd.google-apps.folder", "parents": ["dx"], "starred": true, "driveId": "dx"}}})");
        buffer_.setOperationTimeout(timeout_);
    }

    // Declared before buffer_, so the timeout is destroyed after the buffer that was given it.
    std::shared_ptr<int> timeout_ = std::make_shared<int>(10);
    // The token expires an hour from now, so it stays valid throughout the test.
    GdriveAccessBuffer buffer_{GdriveAccessInfo{{"tok-1", time(nullptr) + 3600}, "r", {L"Anna", "anna@example.com"}}};
};

TEST_F(CloudDrivesBufferTest, LocationsByName)
{
    GdriveDrivesBuffer drives(buffer_);
    // The account's own drive is available before the first synchronisation.
    EXPECT_EQ(drives.getMyDrive().getDriveId(), "root-1");
    EXPECT_EQ(drives.getMyDrive().getChangeToken(), "start-mine");
    EXPECT_FALSE(drives.wasSynced());
    drives.syncWithGoogle();
    EXPECT_FALSE(drives.isDrivesSyncDue());

    struct Case
    {
        const char* name;
        // Holds the expected root folder id if the lookup succeeds, or the whole error text if it
        // throws; error cases leave driveId empty.
        std::string rootOrError;
        std::string driveId = {};
    };
    // A starred folder is its own root but uses the tree of its drive: Pics gives root s2 in d1,
    // and Star gives s1 in root-1.
    const std::vector<Case> cases{
        {"", "root-1", "root-1"},
        {"team", "d1", "d1"},
        {"STAR", "s1", "root-1"},
        {"Pics", "s2", "d1"},
        {"Dup", "The name \"Dup\" is used by more than one item in the folder."},
        {"Orphan", "\"Orphan\" does not exist."},
        {"Again", "\"Again\" does not exist."}, // a drive listed twice keeps its first entry
    };
    service().clearLog();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        try
        {
            const GdriveFileStateAtLocation location = drives.findLocationWithResync(kiv::PathString(c.name));
            EXPECT_EQ(location.locationRootId, c.rootOrError);
            EXPECT_EQ(location.fileState.getDriveId(), c.driveId);
        }
        catch (const kiv::SysError& e)
        {
            EXPECT_EQ(kiv::utfConvert<std::string>(e.toString()), c.rootOrError);
        }
    }
    EXPECT_EQ(service().log().items.size(), 0u); // synchronised less than 5 s ago: no resync

    std::vector<std::string> names;
    for (const kiv::PathString& name : drives.listLocations())
        names.push_back(kiv::utfConvert<std::string>(name));
    // The list gives drives first, then starred folders. It also shows both entries named "Dup"
    // and the orphan, which cannot be looked up by name.
    EXPECT_EQ(names, (std::vector<std::string>{"Team", "Dup", "Star", "Pics", "Dup", "Orphan"}));
    EXPECT_EQ(drives.getSharedDrives()[0]->getChangeToken(), "start-d1");
}

TEST_F(CloudDrivesBufferTest, ARenamedDriveKeepsItsTreeAndAFailedSyncChangesNothing)
{
    GdriveDrivesBuffer drives(buffer_);
    drives.syncWithGoogle();
    // The address is kept so that later lookups can prove the state object is the same one and not
    // a rebuilt copy.
    GdriveFileState* team = &drives.findLocation(kiv::PathString("Team")).fileState;
    // This item exists in the cached tree alone, so finding it after the sync shows that the tree
    // was not replaced.
    team->applyItemChange("x", GdriveItemDetails{kiv::PathString("x"), 0, 0, GdriveItemType::file, GdriveItemOwner::me, {}, {"d1"}});

    service().reset(R"({"drives": [{"id": "d1", "name": "Team 2"}]})");
    drives.syncWithGoogle();
    // The state is matched by drive id d1, so a new name leads to the same object.
    EXPECT_EQ(&drives.findLocation(kiv::PathString("team 2")).fileState, team);
    EXPECT_TRUE(team->getKnownItems().contains("x"));

    service().fault(R"({"path": "/drive/v3/drives", "status": 500, "body": "{\"error\": \"down\"}"})");
    EXPECT_EQ(cloudErrorText([&] { drives.syncWithGoogle(); }), L"down");
    // The failed request left the previous drive list in place, so the lookup still succeeds.
    EXPECT_EQ(&drives.findLocation(kiv::PathString("Team 2")).fileState, team);
}
}
}
