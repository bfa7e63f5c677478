// Test fixture for code that reads the XDG folders: a home folder of its own in a temporary folder,
// with HOME set to it and every XDG variable unset; the previous environment comes back at the end.
// Tests change further variables through env_, so that those come back too.
#pragma once

#include "kiv/tests/environment_testutil.h"
#include "kiv/tests/sandbox_testutil.h"

#include <string>

namespace kiv::test
{
class XdgEnvironment : public testing::Test
{
protected:
    void SetUp() override;

    std::string home() const { return root_ / "home"; }
    // Writes user-dirs.dirs into XDG_CONFIG_HOME, which it sets to a folder beside home.
    std::string writeUserDirsFile(const std::string& content);

    TempFolder root_;
    ScopedEnv env_;
};
}
