// Where the folder selector's browse button opens, without a display: the existence of folders is
// given by the test.
#include "ui/widgets/folder_selector.h"

#include "afs/mtp/mtp.h"
#include "afs/native/native.h"

#include <gtest/gtest.h>

#include <set>

using namespace mrq;
using kiv::PathString;

namespace
{
TEST(BrowseStart, theBoxsFolderThenTheLastPickedOneLocalOrOnAPortableDevice)
{
    struct Case
    {
        const char* box;
        const char* lastSelected;
        const char* localFolder;
        const char* deviceFolder; // its phrase; empty: none
    };
    const std::set<std::string> existing = {"/srv/a", "/srv/b", "mtp:/Phone/Card/DCIM", "mtp:/Phone/Card/Music"};
    const Case cases[] = {
        {"/srv/a", "/srv/b", "/srv/a", ""},
        {"/srv/missing", "/srv/b", "/srv/b", ""},
        {"mtp:/Phone/Card/DCIM", "/srv/b", "", "mtp:/Phone/Card/DCIM"},
        {"MTP:\\Phone\\Card\\DCIM", "/srv/b", "", "mtp:/Phone/Card/DCIM"}, // the phrase as a file written on Windows has it
        {"", "mtp:/Phone/Card/Music", "", "mtp:/Phone/Card/Music"},
        {"mtp:/Phone/Card/gone", "/srv/b", "/srv/b", ""},
        {"ftp://host/dir", "mtp:/Phone/Card/gone", "", ""}, // neither: the desktop's chooser without a start
        {"/srv/missing", " /srv/missing ", "", ""},          // the same folder is not asked twice
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> asked;
        const BrowseStart start = findBrowseStart(PathString(c.box), PathString(c.lastSelected), [&](const AbstractPath& folder) {
            const std::string phrase = AFS::getPathPhrase(folder).c_str();
            asked.push_back(phrase);
            return existing.contains(phrase);
        });
        EXPECT_EQ(start.localFolder.view(), c.localFolder) << c.box;
        EXPECT_EQ(start.deviceFolder ? std::string(AFS::getPathPhrase(*start.deviceFolder).c_str()) : "", c.deviceFolder) << c.box;
        if (std::string_view(c.box) == "/srv/missing" && std::string_view(c.lastSelected) == " /srv/missing ")
        {
            EXPECT_EQ(asked.size(), 1u);
        }
    }
}
}
