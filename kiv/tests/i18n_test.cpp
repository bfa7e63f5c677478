/*
 * Checks the translation handler that the whole program shares: texts pass through unchanged while
 * none is installed, go to the handler once setTranslator has installed one, and pass through
 * again after setTranslator(nullptr). The installed handler outlasts a single test, so the fixture
 * removes it after each one. The handler used here builds its answers from its arguments, which
 * shows what was passed to it, and it can count its own destruction.
 */
#include "kiv/i18n.h"

#include "kiv/format_unit.h"

#include <gtest/gtest.h>

using namespace kiv;

namespace
{
class UpperCaseTranslation : public TranslationHandler
{
public:
    explicit UpperCaseTranslation(bool rtl, int* destroyed = nullptr) : rtl_(rtl), destroyed_(destroyed) {}
    ~UpperCaseTranslation() override
    {
        // The counter is written through a raw pointer, so it must outlive the handler; null means
        // that nobody counts.
        if (destroyed_)
            ++*destroyed_;
    }
    std::wstring translatePlural(const std::wstring& singular, const std::wstring&, int64_t count) const override
    {
        return L"plural:" + singular + L":" + std::to_wstring(count);
    }
    std::wstring translate(const std::wstring& text) const override { return L"T(" + text + L")"; }
    bool layoutIsRtl() const override { return rtl_; }

private:
    const bool rtl_;
    int* const destroyed_;
};

class Translations : public testing::Test
{
protected:
    void TearDown() override { setTranslator(nullptr); }
};
}

TEST_F(Translations, withoutHandlerTextsStayEnglish)
{
    EXPECT_EQ(getTranslator(), nullptr);
    EXPECT_EQ(translate(L"Cannot read file %x."), L"Cannot read file %x.");
    EXPECT_FALSE(languageLayoutIsRtl());

    const struct
    {
        int64_t count;
        const wchar_t* expected;
    } cases[] = {
        {1, L"1 file"},
        {-1, L"1 file"},
        {0, L"0 files"},
        {2, L"2 files"},
        {-2, L"-2 files"},
    };
    // Only 1 and -1 pick the singular, which is returned as it stands: -1 gives "1 file" without
    // its sign, while -2 fills %x and gives "-2 files".
    for (const auto& c : cases)
        EXPECT_EQ(translatePlural(L"1 file", L"%x files", c.count), c.expected) << c.count;
    // The expected text is built with formatNumber, so the check holds whatever digit grouping
    // that applies.
    EXPECT_EQ(translatePlural(L"1 file", L"%x files", 1234567), formatNumber(1234567) + L" files");
    EXPECT_EQ(translatePlural(L"%x of %x", L"%x of %x", 5), L"5 of 5"); // every %x
}

TEST_F(Translations, installedHandlerAnswers)
{
    setTranslator(std::make_unique<UpperCaseTranslation>(true));
    EXPECT_EQ(translate(L"abc"), L"T(abc)");
    EXPECT_EQ(translatePlural(L"1 file", L"%x files", 3), L"plural:1 file:3"); // handler's text unchanged
    EXPECT_TRUE(languageLayoutIsRtl());

    setTranslator(nullptr);
    EXPECT_EQ(translate(L"abc"), L"abc");
    EXPECT_FALSE(languageLayoutIsRtl());
}

TEST_F(Translations, replacedHandlerLivesWhileInUse)
{
    int destroyed = 0;
    setTranslator(std::make_unique<UpperCaseTranslation>(false, &destroyed));
    std::shared_ptr<const TranslationHandler> inUse = getTranslator();

    // The old handler still answers through inUse while the global calls already reach the new
    // one. The counter rises to 1 only when inUse, its last owner, lets go.
    setTranslator(std::make_unique<UpperCaseTranslation>(true));
    EXPECT_EQ(destroyed, 0);
    EXPECT_FALSE(inUse->layoutIsRtl());
    EXPECT_TRUE(languageLayoutIsRtl());
    inUse.reset();
    EXPECT_EQ(destroyed, 1);
}
