// Names that are one text in two Unicode normal forms (precomposed and decomposed accents), on real
// local folders, whose names are bytes: an update leaves one name, and items the comparison cannot
// pair are reported as unresolved conflicts, never passed over in silence.
#include "base/sync/tests/local_run_testutil.h"

#include "kiv/tests/sandbox_testutil.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

using namespace mrq;
using namespace mrq::test;

namespace
{
constexpr time_t T1 = 1'600'000'000;
constexpr time_t T2 = T1 + 1000;

const std::string CAFE_NFC = "caf\xC3\xA9";   // U+00E9
const std::string CAFE_NFD = "cafe\xCC\x81";  // e and U+0301

bool anyWarningHas(const ProcessRecorder& callback, const std::wstring& text)
{
    for (const std::wstring& warning : callback.rec.warnings)
        if (warning.find(text) != std::wstring::npos)
            return true;
    return false;
}
}

// Left newer in form C, right older in form D: they are one item, and the update leaves only the
// source's name with the new content, whatever the policy keeps of the old file.
TEST(NormalisedNames, AnUpdateLeavesOneNameWithTheNewContent)
{
    for (const DeletionPolicy policy : {DeletionPolicy::permanent, DeletionPolicy::versioning})
    {
        SCOPED_TRACE(policy == DeletionPolicy::permanent ? "permanent" : "versioning");
        kiv::test::TempFolder left;
        kiv::test::TempFolder right;
        kiv::test::TempFolder versions;
        writeFileAt(left / CAFE_NFC, "new", T2);
        writeFileAt(right / CAFE_NFD, "old", T1);

        LocalRun run(left.path(), right.path(), getDefaultDirections(SyncVariant::mirror), policy);
        run.cfg.syncSettings.versioningFolder = kiv::test::native(versions.path());
        run.compareAndSync();

        ASSERT_TRUE(run.callback.rec.errors.empty()) << kiv::utfConvert<std::string>(run.callback.rec.errors[0].msg);
        EXPECT_EQ(kiv::test::listFolderNames(right.path()), std::vector<std::string>{CAFE_NFC});
        EXPECT_EQ(kiv::test::readFile(right / CAFE_NFC), "new");
        EXPECT_EQ(run.pendingWork(), 0);
    }
}

// Two items of one side whose names clash by normal form cannot be paired: the run says so with both
// names, as unresolved conflicts, even when nothing else is to be done.
TEST(NormalisedNames, ItemsClashingOnOneSideAreUnresolvedConflicts)
{
    kiv::test::TempFolder left;
    kiv::test::TempFolder right;
    writeFileAt(right / CAFE_NFC, "one", T1);
    writeFileAt(right / CAFE_NFD, "two", T1);

    LocalRun run(left.path(), right.path(), getDefaultDirections(SyncVariant::mirror));
    run.compareAndSync();

    ASSERT_TRUE(run.callback.rec.errors.empty());
    ASSERT_EQ(run.callback.rec.warnings.size(), 1u);
    EXPECT_TRUE(anyWarningHas(run.callback, L"The following items have unresolved conflicts and will not be synchronized:"));
    for (const std::string& name : {CAFE_NFC, CAFE_NFD})
        EXPECT_TRUE(anyWarningHas(run.callback, L"\n" + kiv::utfConvert<std::wstring>(name) + L": The name ")) << name;
    // left alone: which of the two the mirror should keep is the user's decision
    EXPECT_EQ(kiv::test::listFolderNames(right.path()).size(), 2u);
    EXPECT_EQ(run.pendingWork(), 2);
}
