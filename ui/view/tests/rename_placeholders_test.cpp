/*
 * Checks the way from a list of old names to one editable text and back to a list of new names.
 * Numbered placeholder characters in the text stand for the places where the names differ, and a
 * buffer returned along with the text holds what each name has there. Resolving an edited text
 * needs that buffer, which must stay usable after the caller's names are gone. Tables cover known
 * names, one test looks at the split into segments, and a seeded random test checks properties
 * that hold for any set of names.
 */
#include "ui/view/rename_placeholders.h"

#include <gtest/gtest.h>

#include <random>

using namespace mrq;

namespace
{
using Names = std::vector<std::wstring>;

struct PlaceholderCase
{
    Names oldNames;
    std::wstring text;
    std::wstring edited; // resolved below; empty: only the text is checked
    Names newNames;
};

TEST(RenamePlaceholders, textsAndResolutionOfTypicalNames)
{
    // In the first row the names share "IMG_00" and ".jpg", so the placeholder holds "1" for one
    // and "2" for the other, and the edited text gives "Photo 1.jpg" and "Photo 2.jpg". In the
    // second row the second placeholder holds ".txt" for the first name and nothing for the other,
    // hence "a_new.txt" and "b_new".
    const PlaceholderCase cases[] = {
        {{L"IMG_001.jpg", L"IMG_002.jpg"}, L"IMG_00❶.jpg", L"Photo ❶.jpg", {L"Photo 1.jpg", L"Photo 2.jpg"}},
        {{L"a.txt", L"b"}, L"❶❷", L"❶_new❷", {L"a_new.txt", L"b_new"}},
        {{L"Holiday 01.jpg", L"Holiday 02.JPG", L"Birthday 10.jpg"}, L"❶i❷day ❸0❹.❺", L"", {}},
        {{L"report_2023_final.docx", L"report_2024_sent.docx"}, L"report_202❶_❷n❸.docx", L"", {}},
        // the tenth placeholder stands for the rest of every name
        {{L"a1b1c1d1e1f1g1h1i1j1k1l1.txt", L"a2b2c2d2e2f2g2h2i2j2k2l2.txt"}, L"a❶b❷c❸d❹e❺f❻g❼h❽i❾j❿", L"❿-x", {L"1k1l1.txt-x", L"2k2l2.txt-x"}},
        {{L"same.txt", L"same.txt"}, L"same.txt", L"other.txt", {L"other.txt", L"other.txt"}},
        {{L"only.one"}, L"only.one", L"renamed", {L"renamed"}},
        {{L".profile", L".bashrc"}, L".❶r❷", L"x❶r❷", {L"xprofile", L"xbashrc"}},
        {{}, L"", L"anything", {}},
        // typed twice, deleted, moved; beyond the differing places a literal character
        {{L"IMG_001.jpg", L"IMG_002.jpg"}, L"IMG_00❶.jpg", L"❶❶", {L"11", L"22"}},
        {{L"x1y.a", L"x2y.b"}, L"x❶y.❷", L"❷-❶", {L"a-1", L"b-2"}},
        {{L"x1y.a", L"x2y.b"}, L"x❶y.❷", L"xy", {L"xy", L"xy"}},
        {{L"x1y.a", L"x2y.b"}, L"x❶y.❷", L"❺❶", {L"❺1", L"❺2"}},
        {{L"IMG_001.jpg", L"IMG_002.jpg"}, L"IMG_00❶.jpg", L"", {L"", L""}},
        // placeholder characters in the names themselves are never written out as shared text
        {{L"❶a", L"❶b"}, L"❶", L"x❶", {L"x❶a", L"x❶b"}},
        {{L"x❷y"}, L"x❶y", L"x❶y", {L"x❷y"}},
    };
    for (const PlaceholderCase& c : cases)
    {
        const PlaceholderText result = getPlaceholderText(c.oldNames);
        EXPECT_EQ(result.text, c.text) << testing::PrintToString(c.oldNames);
        // The expected names decide whether a row is resolved, not the edited text: the row with
        // an empty edit and two empty names is resolved as well. The row without old names is let
        // in separately, since its expected list is empty too.
        if (!c.newNames.empty() || c.oldNames.empty())
        {
            EXPECT_EQ(resolvePlaceholders(c.edited, *result.renameBuf), c.newNames) << testing::PrintToString(c.edited);
        }
    }
}

TEST(RenamePlaceholders, splitFindsLongestLeftmostCommonPartFirst)
{
    // "ab" and "cd" are equally long in "xabycd": the leftmost of the shortest text wins
    const std::vector<RenameSegment> segments = splitCommonParts({L"xabycd", L"abQcdR"});
    ASSERT_FALSE(segments.empty());
    // A segment holds one differing part per name, followed by the part they share: "x" stands
    // before "ab" in the first name and nothing in the second.
    EXPECT_TRUE(segments[0].diffParts.size() == 2 && segments[0].diffParts[0] == L"x" && segments[0].diffParts[1] == L"");
    EXPECT_EQ(segments[0].commonPart, L"ab");
    EXPECT_TRUE(splitCommonParts({L"", L""}).empty());
    EXPECT_TRUE(splitCommonParts({}).empty());
    const std::vector<RenameSegment> nothingCommon = splitCommonParts({L"", L"abc"});
    // Without a common part the whole names form one segment that ends in an empty shared text.
    ASSERT_EQ(nothingCommon.size(), 1u);
    EXPECT_EQ(nothingCommon[0].commonPart, L"");
}

TEST(RenamePlaceholders, buffersViewsOutliveTheCallersNames)
{
    // Declared outside the block, so the buffer is resolved after the names have been destroyed.
    // Views into the caller's strings would dangle by then.
    std::shared_ptr<const RenameBuf> buf;
    {
        const Names shortNames = {L"a1", L"a2"}; // short enough to live inside the string objects
        buf = getPlaceholderText(shortNames).renameBuf;
    }
    EXPECT_EQ(resolvePlaceholders(L"b❶", *buf), (Names{L"b1", L"b2"}));
}

// Name sets as users have them: shared prefixes, counters, extensions in two spellings, dots inside.
Names generateNames(std::mt19937& random)
{
    static const std::wstring pieces[] = {L"IMG", L"_", L"2024", L"holiday", L".", L" ", L"a", L"b", L"01", L"02", L"10", L"-", L"ü", L".jpg", L".JPG", L".tar.gz", L"x", L"❶", L"❿"};
    // Both bounds of the distribution are inclusive, hence the - 1.
    std::uniform_int_distribution<size_t> pieceOf(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> countOf(1, 14);
    // A length of 0 gives an empty name, so empty names occur among the others.
    std::uniform_int_distribution<int> lengthOf(0, 9);
    Names names(static_cast<size_t>(countOf(random)));
    for (std::wstring& name : names)
        for (int i = lengthOf(random); i > 0; --i)
            name += pieces[pieceOf(random)];
    return names;
}

TEST(RenamePlaceholders, uneditedTextResolvesToTheOldNamesAndPiecesConcatenate)
{
    // The fixed seed repeats the same names on each run of a build, so a failure can be
    // reproduced.
    std::mt19937 random(20261227);
    for (int round = 0; round < 400; ++round)
    {
        const Names names = generateNames(random);
        const PlaceholderText result = getPlaceholderText(names);
        ASSERT_EQ(resolvePlaceholders(result.text, *result.renameBuf), names) << testing::PrintToString(names);

        // Points into result.text, which lives until the end of the round.
        const std::wstring_view text = result.text;
        // The end of the text is a valid cut too; substr at size() returns an empty view.
        std::uniform_int_distribution<size_t> posOf(0, text.size());
        size_t from = posOf(random);
        size_t to = posOf(random);
        if (from > to)
            std::swap(from, to);
        // Cutting the text at two positions and resolving the pieces separately must give the same
        // names as resolving it whole. Cut "IMG_00❶.jpg" at 6 and 7, and the first name is
        // "IMG_00" + "1" + ".jpg". A piece therefore has to resolve without knowing its
        // neighbours.
        const Names before = resolvePlaceholders(text.substr(0, from), *result.renameBuf);
        const Names inside = resolvePlaceholders(text.substr(from, to - from), *result.renameBuf);
        const Names after = resolvePlaceholders(text.substr(to), *result.renameBuf);
        for (size_t i = 0; i < names.size(); ++i)
            ASSERT_EQ(before[i] + inside[i] + after[i], names[i]) << testing::PrintToString(names) << " at " << from << ", " << to;
    }
}
}
