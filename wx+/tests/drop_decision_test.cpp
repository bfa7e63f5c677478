// What a drop site decides while a drag is over it, without a display: the items of the dragged URI
// list and the action shown.
#include "wx+/drop_decision.h"

#include <gtest/gtest.h>

#include <gdk/gdk.h>

using namespace kiv;

// Escapes are decoded byte by byte (%C3%A9 gives the two UTF-8 bytes of one letter) while a plus
// sign stays a plus. The scheme's case does not matter and localhost counts as this machine. A
// file URI with another host, a broken escape or no absolute path yields no item at all.
TEST(DropDecision, fileUrisBecomeLocalPathsOtherUrisStayAsTheyCame)
{
    const struct
    {
        std::vector<std::string> uris;
        std::vector<std::string> items;
    } cases[] = {
        {{"file:///tmp/a%20b", "file:///tmp/%C3%A9+x", "FILE://localhost/tmp/c"}, {"/tmp/a b", "/tmp/\xC3\xA9+x", "/tmp/c"}},
        {{"sftp://me@host:2222/home/a%20b", "file:///tmp/a", "mtp://Phone/DCIM"}, {"sftp://me@host:2222/home/a%20b", "/tmp/a", "mtp://Phone/DCIM"}},
        {{"file://otherhost/x", "file:///tmp/%zz", "file:relative", "file://"}, {}},
        {{}, {}},
    };
    for (const auto& c : cases)
    {
        std::vector<PathString> expected;
        for (const std::string& item : c.items)
            expected.emplace_back(item);
        // front() may not be called on an empty list, hence the substitute text for the last case.
        EXPECT_EQ(shellItemsOfUris(c.uris), expected) << (c.uris.empty() ? "(none)" : c.uris.front());
    }
}

// The offered actions are a bit mask, tested in a fixed order; the suggestion counts only if none
// of the three is in it. So move and ask offered with ask suggested shows move, and a refusal
// gives 0 whatever is offered.
TEST(DropDecision, linkElseCopyElseMoveOfWhatTheSourceOffersAndNoneWhenRefused)
{
    const unsigned copy = GDK_ACTION_COPY, move = GDK_ACTION_MOVE, link = GDK_ACTION_LINK, ask = GDK_ACTION_ASK;
    const struct
    {
        bool accepted;
        unsigned offered;
        unsigned suggested;
        unsigned shown;
    } cases[] = {
        {true, copy | move | link, copy, link},
        {true, move | link, move, link},
        {true, copy | move, move, copy},
        {true, move, move, move},
        {true, move | ask, ask, move},
        {true, ask, ask, ask}, // none of the three: the source's own suggestion
        {false, copy | move | link, copy, 0},
        {false, ask, ask, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooseDropAction(c.accepted, c.offered, c.suggested), c.shown) << c.accepted << " " << c.offered;
}
