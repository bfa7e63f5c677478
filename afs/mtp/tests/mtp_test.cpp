#include "afs/mtp/mtp.h"

#include "afs/tests/device_contract_suite.h"
#include "afs/mtp/tests/mtp_emulator_testutil.h"
#include "kiv/tests/sandbox_testutil.h"

#include <atomic>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace mrq::test
{
namespace
{
using kiv::test::TempFolder;

// One emulated device per contract test, its storage "Card" the test folder.
struct MtpTestFolder
{
    explicit MtpTestFolder(const MtpEmulatedDeviceOptions& options)
    {
        ::mkdir((tmp / "Card").c_str(), 0755);
        emulator->addDevice(tmp.path(), options);
    }
    TempFolder tmp;
    ScopedMtpEmulator emulator;
};

DeviceContractParam makeMtpParam(const std::string& name, MtpEmulatedDeviceOptions options)
{
    DeviceContractParam param;
    param.name = name;
    param.makeTestFolder = [options] {
        static std::atomic<int> counter = 0;
        MtpEmulatedDeviceOptions deviceOptions = options;
        deviceOptions.freeSpace = 1'000'000'000; // the record promises a figure where the device reports one
        deviceOptions.friendlyName = "Phone " + std::to_string(++counter);
        auto folder = std::make_shared<MtpTestFolder>(deviceOptions);
        return DeviceTestFolder{createMtpItemPath(PathString(("mtp:/" + deviceOptions.friendlyName + "/Card").c_str())), folder};
    };
    param.ignoresGivenTimes = options.ignoresTimes;
    param.removesMissingFilesSilently = true;
    param.phrasesSplitAtBackslash = true;
    return param;
}

// "mtp:" phrases are the back end's own in this program, as after the program's start-up.
const BackEnd mtpPhrases = registerBackEnd({DeviceKind::mtp, {isMtpPathPhrase, createMtpItemPath}, {}, {}});

// libmtp's devices neither delete recursively nor, for many, move: the capable variant still
// deletes item by item like them.
INSTANTIATE_TEST_SUITE_P(Mtp, DeviceContract,
                         testing::Values(makeMtpParam("Capable", {.capabilities = {false, true}}),
                                         makeMtpParam("IgnoringTimes", {.capabilities = {false, true}, .blockSize = 7, .ignoresTimes = true})),
                         deviceContractName);
}
}
