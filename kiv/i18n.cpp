/*
 * Sends text through the one handler in globalTranslator, or falls back to the English original.
 * Each lookup holds its own shared_ptr during the call, so setTranslator can swap the handler
 * meanwhile without destroying the one in use.
 */
#include "kiv/i18n.h"

#include "kiv/format_unit.h"
#include "kiv/globals.h"
#include "kiv/string_tools.h"

namespace kiv
{
namespace
{
// constinit rules out dynamic initialisation, so static initialisers of other source files can
// already use the holder.
constinit Global<const TranslationHandler> globalTranslator;
[[maybe_unused]] const bool translatorExitRegistered = registerGlobalExit<globalTranslator>();
}

void setTranslator(std::unique_ptr<TranslationHandler>&& handler)
{
    std::unique_ptr<const TranslationHandler> constHandler(std::move(handler));
    globalTranslator.set(std::move(constHandler)); // after exit, constHandler destroys the handler here
}

std::shared_ptr<const TranslationHandler> getTranslator()
{
    return globalTranslator.get();
}

std::wstring translate(const std::wstring& text)
{
    if (const std::shared_ptr<const TranslationHandler> handler = getTranslator())
        return handler->translate(text);
    return text;
}

std::wstring translatePlural(const std::wstring& singular, const std::wstring& plural, int64_t count)
{
    if (const std::shared_ptr<const TranslationHandler> handler = getTranslator())
        return handler->translatePlural(singular, plural, count);

    // 1 and -1 take the singular, 0 the plural: "0 items".
    return replaceCopy(count == 1 || count == -1 ? singular : plural, L"%x", formatNumber(count));
}

bool languageLayoutIsRtl()
{
    const std::shared_ptr<const TranslationHandler> handler = getTranslator();
    return handler && handler->layoutIsRtl();
}
}
