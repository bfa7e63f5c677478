// ctest-labels: tsan
#include "base/compare/base_folders.h"

#include "afs/device_factory.h"
#include "afs/tests/mem_fs_testutil.h"
#include "base/compare/tests/compare_testutil.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace mrq
{
namespace
{
using namespace std::chrono_literals;
using test::MemFs;

using test::MemPhrases;

FolderPairCfg pair(const std::string& left, const std::string& right)
{
    FolderPairCfg cfg = test::makePairCfg(CompareVariant::timeAndSize);
    cfg.folderPhraseLeft = PathString(left);
    cfg.folderPhraseRight = PathString(right);
    return cfg;
}

std::wstring wide(const std::string& s) { return kiv::utfConvert<std::wstring>(s); }

TEST(BaseFolders, FastResolutionShowsNoNormalizingStatus)
{
    MemPhrases phrases;
    const std::string vol = test::uniqueVolumeName("fast");
    const MemFs fs(vol); // keeps the volume
    fs.addFolder(PathString("a"));
    fs.addFolder(PathString("b"));
    test::RecordingCallback cb;
    WarningDialogs warnings;
    const ResolvedBaseFolders r = initializeBaseFolders({pair("mem:" + vol + "/a", "mem:" + vol + "/b"), pair("mem:" + vol + "/a", "")}, {}, {}, warnings, cb);
    ASSERT_EQ(r.resolvedPairs.size(), 2u);
    EXPECT_TRUE(AbstractFileSystem::isNullDevice(r.resolvedPairs[1].folderPathRight));
    EXPECT_EQ(r.baseFolderStatus.existing.size(), 2u) << "the same folder twice is one member; the null path none";
    for (const std::wstring& s : cb.statusTexts)
        EXPECT_FALSE(s.starts_with(L"Normalizing folder paths...")) << kiv::utfConvert<std::string>(s);
    EXPECT_TRUE(cb.warnings.empty());
}

TEST(BaseFolders, SlowResolutionShowsThePhrase)
{
    MemPhrases phrases(80ms);
    const std::string vol = test::uniqueVolumeName("slow");
    test::RecordingCallback cb;
    WarningDialogs warnings;
    warnings.warnFolderNotExisting = false; // a cleared switch still reaches the callback
    initializeBaseFolders({pair("mem:" + vol + "/x", "mem:" + vol + "/y")}, {}, {}, warnings, cb);
    EXPECT_NE(std::find(cb.statusTexts.begin(), cb.statusTexts.end(), L"Normalizing folder paths... mem:" + wide(vol) + L"/x"), cb.statusTexts.end());
    ASSERT_EQ(cb.warnings.size(), 1u);
    EXPECT_EQ(cb.warnings[0], L"The following folders do not yet exist:\n\nmem:" + wide(vol) + L"/x\nmem:" + wide(vol) +
                                  L"/y\n\nThe folders are created automatically when needed.");
}

// An FTP server that answers late: its phrases resolve slowly, into a folder of a MemFs volume.
class SlowFtpPhrases
{
public:
    explicit SlowFtpPhrases(const std::string& volume)
        : previous_(registerBackEnd({DeviceKind::ftp, {
              [](const PathString& phrase) { return phrase.view().starts_with("ftp:"); },
              [volume](const PathString&) {
                  std::this_thread::sleep_for(80ms);
                  return MemFs::makePath(volume, PathString("x"));
              },
          }, {}, {}}))
    {
    }
    ~SlowFtpPhrases() { registerBackEnd(previous_); }
    SlowFtpPhrases(const SlowFtpPhrases&) = delete;
    SlowFtpPhrases& operator=(const SlowFtpPhrases&) = delete;

private:
    BackEnd previous_;
};

TEST(BaseFolders, SlowResolutionShowsThePhraseWithoutItsPassword)
{
    const std::string vol = test::uniqueVolumeName("server");
    const MemFs fs(vol);
    fs.addFolder(PathString("x"));
    const SlowFtpPhrases server(vol);

    const std::vector<std::string> passwords = {"pa/ss", "my secret", "pa|ss", "pa\"ss", "pa'ss", "p<w>", "pa\tss", "p%40ss"};
    std::vector<FolderPairCfg> pairs;
    for (const std::string& password : passwords)
        pairs.push_back(pair("ftp://bob:" + password + "@127.0.0.1:1/x", "ftp://bob@127.0.0.1:1/x|pass64=c2VjcmV0"));
    test::RecordingCallback cb;
    WarningDialogs warnings;
    initializeBaseFolders(pairs, {}, {}, warnings, cb);

    int normalizing = 0;
    for (const std::wstring& s : cb.statusTexts)
    {
        if (!s.starts_with(L"Normalizing folder paths... "))
            continue;
        ++normalizing;
        EXPECT_TRUE(s == L"Normalizing folder paths... ftp://bob:***@127.0.0.1:1/x" ||
                    s == L"Normalizing folder paths... ftp://bob@127.0.0.1:1/x|pass64=***")
            << kiv::utfConvert<std::string>(s);
    }
    EXPECT_GT(normalizing, 0) << "each phrase takes longer than a status refresh";
}

TEST(BaseFolders, FailedChecksAreOneQuestionAndRetryResolvesEveryPhraseAgain)
{
    MemPhrases phrases;
    const std::string bad = test::uniqueVolumeName("bad");
    const std::string good = test::uniqueVolumeName("good");
    const MemFs badFs(bad), goodFs(good);
    badFs.failOn("getItemTypeIfExists", PathString(), 2);
    goodFs.addFolder(PathString("g"));

    test::RecordingCallback cb;
    cb.retryErrors(1);
    WarningDialogs warnings;
    const ResolvedBaseFolders r = initializeBaseFolders({pair("mem:" + bad + "/x", "mem:" + good + "/g")}, {}, {}, warnings, cb);
    ASSERT_EQ(cb.errors.size(), 2u);
    EXPECT_EQ(phrases.resolved, 4) << "both phrases, twice";
    EXPECT_EQ(cb.errors[1].retryNumber, 1u);
    const std::wstring& msg = cb.errors[0].msg;
    const std::wstring head = L"Cannot find the following folders:\n\nmem:" + wide(bad) + L"/x\n" + std::wstring(43, L'_') + L"\n\n";
    EXPECT_TRUE(msg.starts_with(head)) << kiv::utfConvert<std::string>(msg);
    EXPECT_EQ(msg.find(L"\n\n", head.size()), std::wstring::npos) << "the error's own empty lines become single line breaks";
    // ignored: the failed folder is in neither of the other sets, and no warning names it
    EXPECT_EQ(r.baseFolderStatus.failedChecks.size(), 1u);
    EXPECT_EQ(r.baseFolderStatus.existing.size(), 1u);
    EXPECT_TRUE(r.baseFolderStatus.notExisting.empty());
    EXPECT_TRUE(cb.warnings.empty());
}

// A device that refuses access (a server whose host key changed) is no missing folder: its error
// stands for itself, once, before the folders that were not found.
TEST(BaseFolders, RefusedAccessIsShownAsItselfNotAsAMissingFolder)
{
    MemPhrases phrases;
    const std::string refusing = test::uniqueVolumeName("refusing");
    const std::string bad = test::uniqueVolumeName("bad");
    const MemFs refusingFs(refusing), badFs(bad);
    refusingFs.setHook([](const std::string& op, const AfsPath&)
    {
        if (op == "getItemTypeIfExists")
            throw kiv::ErrorAccessRefused(L"The host key of server \"h:22\" has changed.");
    });
    badFs.failOn("getItemTypeIfExists");

    test::RecordingCallback cb;
    WarningDialogs warnings;
    const ResolvedBaseFolders r = initializeBaseFolders({pair("mem:" + refusing + "/x", "mem:" + refusing + "/y"), pair("mem:" + bad + "/z", "mem:" + bad + "/w")},
                                                        {}, {}, warnings, cb);
    ASSERT_EQ(cb.errors.size(), 1u);
    const std::wstring& msg = cb.errors[0].msg;
    const std::wstring refusal = L"The host key of server \"h:22\" has changed.\n\n";
    EXPECT_TRUE(msg.starts_with(refusal + L"Cannot find the following folders:\n\nmem:" + wide(bad) + L"/w\nmem:" + wide(bad) + L"/z\n"))
        << kiv::utfConvert<std::string>(msg);
    EXPECT_EQ(msg.find(L"mem:" + wide(refusing)), std::wstring::npos) << kiv::utfConvert<std::string>(msg);
    EXPECT_EQ(r.baseFolderStatus.refusedAccess.size(), 2u);
}

TEST(BaseFolders, FoldersDifferingInCaseAreOneWarning)
{
    MemPhrases phrases;
    const std::string vol = test::uniqueVolumeName("case");
    const MemFs fs(vol);
    fs.addFolder(PathString("Data"));
    test::RecordingCallback cb;
    WarningDialogs warnings;
    initializeBaseFolders({pair("mem:" + vol + "/Data", "mem:" + vol + "/other"), pair("mem:" + vol + "/DATA", "")}, {}, {}, warnings, cb);
    ASSERT_EQ(cb.warnings.size(), 2u) << "not existing, then the case warning";
    EXPECT_EQ(cb.warnings[1], L"The following folder paths differ in case. Please use a single form in order to avoid duplicate accesses.\n\nmem:" +
                                  wide(vol) + L"/DATA\nmem:" + wide(vol) + L"/Data");
}
}
}
