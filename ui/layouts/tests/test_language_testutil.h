// A language for the layout tests in which every text reads as "tr:" before the English one, so that a
// test sees which texts went through translate and that what must not be translated (shortcut
// suffixes, addresses) was left alone. Installed for the life of the object.
#pragma once

#include <string>

namespace mrq::test
{
class TestLanguage
{
public:
    TestLanguage();
    ~TestLanguage();
    TestLanguage(const TestLanguage&) = delete;
    TestLanguage& operator=(const TestLanguage&) = delete;

    // The text as this language reads it.
    static std::wstring of(const std::wstring& english) { return L"tr:" + english; }
};
}
