// Translation access: every user-visible text passes through translate or translatePlural, which ask
// the one translation handler installed process-wide (the localisation subsystem installs it with
// setTranslator). Without a handler, and after the holder is gone at process exit, the English text
// is used. Nothing here fails.
//
//   translate(L"Cannot read file %x.")          => the installed translation, or the text itself
//   translatePlural(L"1 item", L"%x items", -1) => L"1 item"    (without a handler)
//   translatePlural(L"1 item", L"%x items", 1234) => L"1,234 items" (grouping of the user's locale)
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace kiv
{
class TranslationHandler
{
public:
    virtual ~TranslationHandler() = default;

    // The text for the count with "%x" already replaced by the formatted count.
    virtual std::wstring translatePlural(const std::wstring& singular, const std::wstring& plural, int64_t count) const = 0;
    virtual std::wstring translate(const std::wstring& text) const = 0;
    virtual bool layoutIsRtl() const = 0;
};

// Installs a handler (null removes it). The previous handler lives on while a caller still uses it.
void setTranslator(std::unique_ptr<TranslationHandler>&& handler);
std::shared_ptr<const TranslationHandler> getTranslator();

std::wstring translate(const std::wstring& text);
std::wstring translatePlural(const std::wstring& singular, const std::wstring& plural, int64_t count);

bool languageLayoutIsRtl();
}
