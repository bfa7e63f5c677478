/*
 * Turns dragged URIs into item names by prefix tests and percent decoding, and picks a single
 * action bit for the drag from those offered.
 */
#include "wx+/drop_decision.h"

#include "kiv/string_tools.h"
#include "kiv/url_encoding.h"

#include <gdk/gdk.h>

namespace kiv
{
std::optional<std::string> localPathOfFileUri(std::string_view uri)
{
    constexpr std::string_view scheme = "file://";
    if (!startsWithAsciiNoCase(uri, scheme))
        return std::nullopt;
    uri.remove_prefix(scheme.size());
    // In "localhost/tmp" the slash is at 9 and the host is the text before it; in "/tmp" it is at
    // 0 and the host is empty. The slash stays with the path.
    const size_t pathStart = uri.find('/');
    if (pathStart == std::string_view::npos)
        return std::nullopt;
    const std::string_view host = uri.substr(0, pathStart);
    if (!host.empty() && !equalAsciiNoCase(host, std::string_view("localhost")))
        return std::nullopt;
    return percentDecodePath(uri.substr(pathStart));
}

std::vector<PathString> shellItemsOfUris(const std::vector<std::string>& uris)
{
    std::vector<PathString> items;
    for (const std::string& uri : uris)
        if (!startsWithAsciiNoCase(uri, std::string_view("file:")))
            items.emplace_back(uri);
        else if (const std::optional<std::string> path = localPathOfFileUri(uri))
            items.emplace_back(*path);
    return items;
}

unsigned chooseDropAction(bool accepted, unsigned offeredActions, unsigned suggestedAction)
{
    if (!accepted)
        return 0;
    // The first match in this order wins, so an offer of copy and move gives copy.
    for (const GdkDragAction action : {GDK_ACTION_LINK, GDK_ACTION_COPY, GDK_ACTION_MOVE})
        if (offeredActions & action)
            return action;
    return suggestedAction;
}
}
