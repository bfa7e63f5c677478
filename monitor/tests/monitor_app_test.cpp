#include "monitor/monitor_app.h"

#include "kiv/tests/sandbox_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace nwt;
using namespace kiv::test;

TEST(MonitorCommandLine, FirstConfigurationFileOrTheWrongExtension)
{
    const std::string cwd = std::filesystem::current_path().string();
    const auto fromArgs = [](std::vector<std::string> args) {
        std::vector<PathString> arguments;
        for (const std::string& arg : args)
            arguments.push_back(native(arg));
        return std::string(getConfigFileFromCommandLine(arguments).view());
    };
    EXPECT_EQ(fromArgs({}), "");
    EXPECT_EQ(fromArgs({"/c/a.mwr_real", "/c/b.MWR_BATCH"}), "/c/a.mwr_real");
    EXPECT_EQ(fromArgs({" rel/X.Mwr_Batch "}), cwd + "/rel/X.Mwr_Batch");

    const struct
    {
        std::vector<std::string> args;
        std::string badPath;
        std::string extension;
    } wrong[] = {
        {{"/c/a.mwr_real", "/c/notes.txt"}, "/c/notes.txt", "txt"},
        {{"/c/a.d/job"}, "/c/a.d/job", ""}, // the extension of the name, not of a folder
        {{"/c/a.mwr_real.bak"}, "/c/a.mwr_real.bak", "bak"},
    };
    for (const auto& c : wrong)
        EXPECT_EQ(fileErrorText([&] { fromArgs(c.args); }), "Cannot open file \"" + c.badPath + "\".\n\nUnexpected file extension: \"" + c.extension +
                                                                "\"\nExpected: mwr_real, mwr_batch")
            << c.badPath;
}
