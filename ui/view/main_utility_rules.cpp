/*
 * Answers separate questions about the values passed in and keeps no state between calls. The
 * filter summary grows by one block for each restricted phrase, while the two searches stop at the
 * first hit.
 */
#include "ui/view/main_utility_rules.h"

#include "base/config/external_apps.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/url_encoding.h"
#include "kiv/utf.h"

#include <algorithm>

namespace mrq
{
namespace
{
// Blank lines vanish and the others are trimmed before they are indented, so "*.tmp\n\n /x " gives
// two lines below the title.
void appendPhraseBlock(std::wstring& summary, const wchar_t* title, const PathString& phrase)
{
    std::wstring lines;
    kiv::split(phrase.view(), '\n', [&](std::string_view line) {
        const std::string_view trimmed = kiv::trimCopy(line);
        if (!trimmed.empty())
            lines += L"\n    " + kiv::utfConvert<std::wstring>(trimmed);
    });
    summary += L"\n\n" + kiv::translate(title) + lines;
}
}

std::wstring formatFilterSummary(const FilterConfig& filter)
{
    std::wstring summary;
    // Only a lone "*" counts as unrestricted; "*\n*.txt" is still listed in full.
    if (kiv::trimCopy(filter.include.view()) != "*")
        appendPhraseBlock(summary, L"Include:", filter.include);
    if (!kiv::trimCopy(filter.exclude.view()).empty())
        appendPhraseBlock(summary, L"Exclude:", filter.exclude);
    return summary;
}

bool hasItemMacro(const PathString& commandLine)
{
    // A plain substring search: the macro counts wherever it stands in the command line, even
    // inside quotes or a longer word.
    return std::any_of(std::begin(itemMacros), std::end(itemMacros),
                       [&](std::string_view macro) { return commandLine.view().find(macro) != std::string_view::npos; });
}

bool containsConfigurationFile(const std::vector<PathString>& filePaths)
{
    return std::any_of(filePaths.begin(), filePaths.end(), [](const PathString& filePath) {
        const std::string_view path = filePath.view();
        if (kiv::hasUriScheme(path)) // a server's or a device's item: no file to open
            return false;
        const std::string_view fileName = path.substr(path.rfind(kiv::FILE_NAME_SEPARATOR) + 1); // npos + 1 == 0
        const size_t dotPos = fileName.rfind('.');
        // Only the text after the last dot counts: "x.mwr_gui.bak" gives "bak" and does not match,
        // and a name without a dot gets an empty extension.
        const std::string_view extension = dotPos == std::string_view::npos ? std::string_view() : fileName.substr(dotPos + 1);
        return kiv::equalAsciiNoCase(extension, std::string_view("mwr_gui")) || kiv::equalAsciiNoCase(extension, std::string_view("mwr_batch"));
    });
}

MainConfiguration makeDefaultConfigWithFilter(const FilterConfig& filter)
{
    MainConfiguration config;
    config.globalFilter = filter;
    return config;
}
}
