#include "ui/layouts/tests/test_language_testutil.h"

#include "kiv/i18n.h"

#include <memory>

namespace mrq::test
{
namespace
{
class PrefixTranslation : public kiv::TranslationHandler
{
public:
    std::wstring translatePlural(const std::wstring& singular, const std::wstring& plural, int64_t count) const override
    {
        std::wstring text = TestLanguage::of(count == 1 ? singular : plural);
        if (const size_t pos = text.find(L"%x"); pos != std::wstring::npos)
            text.replace(pos, 2, std::to_wstring(count));
        return text;
    }
    std::wstring translate(const std::wstring& text) const override { return TestLanguage::of(text); }
    bool layoutIsRtl() const override { return false; }
};
}

TestLanguage::TestLanguage()
{
    kiv::setTranslator(std::make_unique<PrefixTranslation>());
}

TestLanguage::~TestLanguage()
{
    kiv::setTranslator(nullptr);
}
}
