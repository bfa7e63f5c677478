// Test fixture for code that reads the XDG folders: a home folder of its own in a temporary folder,
// with HOME set to it and every XDG variable unset; the previous environment comes back at the end.
#pragma once

#include "kiv/tests/sandbox_testutil.h"

#include <string>
#include <utility>
#include <vector>

namespace kiv::test
{
class XdgEnvironment : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::string home() const { return root_ / "home"; }
    // Writes user-dirs.dirs into XDG_CONFIG_HOME, which it sets to a folder beside home.
    std::string writeUserDirsFile(const std::string& content);

    TempFolder root_;

private:
    std::vector<std::pair<std::string, std::string>> saved_;
};
}
