// ctest-labels: tsan net
// The device contract on a location of the fake service's account; shortcuts play the links.
#include "afs/gdrive/gdrive_backend.h"
#include "afs/gdrive/gdrive_device.h"
#include "afs/gdrive/gdrive_session_store.h"
#include "afs/gdrive/tests/cloud_fake_testutil.h"
#include "afs/tests/device_contract_suite.h"

#include <atomic>
#include <ctime>

namespace mrq::test
{
namespace
{
// One fake service and one signed-in account for the whole program; each test gets a folder of its own.
struct CloudContractEnvironment : CloudFakeTest
{
    using CloudFakeTest::SetUpTestSuite;
    using CloudFakeTest::TearDownTestSuite;

    // Runs the setup on the first call; later calls return at once, because a function-local
    // static is initialised a single time, even with several threads. If a step throws, the static
    // stays uninitialised and the next call tries again.
    static void start()
    {
        static const bool started = [] {
            SetUpTestSuite();
            service().installPool();
            startTestAccount(service(), "{}", service().folder() + "/config");
            registerBackEnd({DeviceKind::gdrive, gdrivePhraseHandler(), nullptr, nullptr});
            return true;
        }();
        static_cast<void>(started);
    }
    // gtest's Test declares TestBody pure virtual, so the struct overrides it to be a complete
    // type; what is used here are its static members.
    void TestBody() override {}
};

struct EnvironmentEnd : testing::Environment
{
    void TearDown() override
    {
        // The session store is emptied first, while the fake service is still running.
        globalGdriveSessionStore.set(nullptr);
        CloudContractEnvironment::TearDownTestSuite();
    }
};
// Registration happens during static initialisation, before the tests run. gtest takes ownership
// of the object, so nothing here deletes it.
[[maybe_unused]] testing::Environment* const environmentEnd = testing::AddGlobalTestEnvironment(new EnvironmentEnd);

const GdriveLogin login{CloudAccountTest::email, {}, 10};

AbstractPath onAccount(const std::string& relPath) { return AbstractPath(kiv::makeSharedRef<GdriveFileSystem>(login), AfsPath(PathString(relPath))); }

DeviceTestFolder makeTestFolder()
{
    CloudContractEnvironment::start();
    static std::atomic<int> counter{0};
    const AbstractPath folder = onAccount("contract-" + std::to_string(++counter));
    AFS::createFolderPlain(folder);
    // The pointer is null, but a shared_ptr runs its deleter all the same when the last copy goes,
    // which removes the folder at the end of the test. The path is captured by value to outlive
    // this function. A FileError is swallowed because an exception leaving the deleter would end
    // the program.
    return {folder, std::shared_ptr<const void>(nullptr, [folder](const void*) {
                try
                {
                    AFS::removeFolderIfExistsRecursion(folder, nullptr, nullptr, nullptr);
                }
                catch (const kiv::FileError&) {}
            })};
}

// A shortcut made by another client (the drive's web site), which the change feed would bring.
void createShortcut(const AbstractPath& linkPath, const AbstractPath& targetPath, bool /*toFolder*/)
{
    static std::atomic<int> counter{0};
    const std::string linkId = "lnk-" + std::to_string(++counter);
    // The target and the parent are filled in below, once their paths have been resolved to ids.
    GdriveItemDetails details{getAfsItemName(linkPath.afsPath), 0, std::time(nullptr), GdriveItemType::shortcut, GdriveItemOwner::me, {}, {}};
    accessGdriveFileState(login, [&](GdriveFileStateAtLocation& location) {
        const PathResolution target = location.resolvePath(targetPath.afsPath.value, false);
        // A target that does not resolve completely gets a made-up id: the first link, lnk-1,
        // would point to "gone-1", which gives a broken shortcut.
        details.targetId = target.missingPath.empty() ? target.existingItemId : "gone-" + std::to_string(counter);
        details.parentIds = {location.requireItemId(getParentAfsPath(linkPath.afsPath)->value, true)};
    });
    // The service gets the item first, under the same id and parent that the cached tree receives
    // afterwards, so both sides agree on the shortcut.
    CloudContractEnvironment::service().steer("/__test/put", R"({"id": ")" + linkId + R"(", "item": {"name": ")" +
                                                                 std::string(details.itemName.view()) +
                                                                 R"(", "mimeType": "application/vnd.google-apps.shortcut", "parents": [")" +
                                                                 details.parentIds[0] + R"("], "targetId": ")" + details.targetId + R"("}})");
    // Entering the item in the cached tree by hand lets the test see it without waiting for a
    // change to be fetched.
    accessGdriveFileState(login, [&](GdriveFileStateAtLocation& location) { location.fileState.applyItemChange(linkId, details); });
}
}

// The flags tell the shared suite how this device behaves. For example, removing a missing file
// succeeds without an error, and a folder goes together with its content in one request.
INSTANTIATE_TEST_SUITE_P(Cloud, DeviceContract,
                         testing::Values(DeviceContractParam{.name = "FakeDrive",
                                                             .makeTestFolder = makeTestFolder,
                                                             .createSymlink = createShortcut,
                                                             .otherStorage = [] {
                                                                 // Another e-mail address makes this a different
                                                                 // device from the one the test folders are on.
                                                                 return AbstractPath(kiv::makeSharedRef<GdriveFileSystem>(GdriveLogin{"bob@example.com", {}, 10}),
                                                                                     AfsPath());
                                                             },
                                                             .removesMissingFilesSilently = true,
                                                             .phrasesSplitAtBackslash = true,
                                                             .removesTreesWhole = true}),
                         deviceContractName);
}
