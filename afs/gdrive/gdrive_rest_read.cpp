#include "afs/gdrive/gdrive_rest_read.h"

#include "kiv/string_tools.h"
#include "kiv/sys_error.h"
#include "kiv/time.h"
#include "kiv/url_encoding.h"
#include "kiv/utf.h"

#include <limits>

namespace mrq
{
namespace
{
constexpr const char* folderMimeType = "application/vnd.google-apps.folder";
constexpr const char* shortcutMimeType = "application/vnd.google-apps.shortcut";
constexpr const char* itemFields = "name,mimeType,ownedByMe,size,modifiedTime,parents,shortcutDetails(targetId)";

using kiv::JsonValue;

[[noreturn]] void throwBodyError(const std::string& body) { throw kiv::SysError(formatGdriveErrorMsg(body)); }
[[noreturn]] void throwElementError(const JsonValue& element) { throw kiv::SysError(formatGdriveElementError(element)); }

bool hasNonEmptyText(const JsonValue& value, std::string_view name)
{
    const std::optional<std::string> text = value.getChildText(name);
    return text && !text->empty();
}

kiv::PathString toPathString(const std::string& utf8) { return kiv::utfConvert<kiv::PathString>(utf8); }

// Runs the paged request until the reply names no next page; onPage gets each body and its JSON.
template <class OnPage>
void readPages(const std::string& pathAndQuery, const GdriveAccess& access, OnPage onPage)
{
    std::optional<std::string> pageToken;
    do
    {
        std::string path = pathAndQuery;
        if (pageToken)
            path += "&" + kiv::xWwwFormUrlEncode({{"pageToken", *pageToken}});
        const std::string body = gdriveGetBody(path, access);
        const JsonValue reply = parseGdriveReply(body);
        pageToken = reply.getChildText("nextPageToken");
        onPage(body, reply);
    } while (pageToken);
}

const JsonValue& checkedFileList(const std::string& body, const JsonValue& reply)
{
    const JsonValue* files = reply.getChild("files");
    if (reply.getChildText("incompleteSearch") != "false" || !files || files->kind != JsonValue::Type::array)
        throwBodyError(body);
    return *files;
}

std::optional<int64_t> parseModTime(const std::string& text)
{
    const std::string withoutFraction = text.substr(0, std::min(text.rfind('.'), text.size()));
    // A time without fraction still carries its "Z"; both forms are UTC.
    std::string_view calendar = withoutFraction;
    if (calendar.ends_with('Z') && calendar.size() == text.size())
        calendar.remove_suffix(1);
    const kiv::TimeComp tc = kiv::parseTime("%Y-%m-%dT%H:%M:%S", calendar);
    if (!kiv::isValid(tc) || !text.ends_with('Z'))
        return std::nullopt;
    const std::optional<time_t> utc = kiv::utcToTimeT(tc);
    if (!utc)
        return std::nullopt;
    return static_cast<int64_t>(*utc);
}
}

void checkGdriveId(const std::string& id)
{
    const bool valid = !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
        return ('a' <= c && c <= 'z') || ('A' <= c && c <= 'Z') || ('0' <= c && c <= '9') || c == '_' || c == '-';
    });
    if (!valid)
        throw kiv::SysError(L"Invalid item id: \"" + kiv::utfConvert<std::wstring>(id) + L"\"");
}

std::string gdriveGetBody(const std::string& serverRelPath, const GdriveAccess& access)
{
    std::string body;
    gdriveHttpsRequest(serverRelPath, {}, {}, [&](std::span<const char> bytes) { body.append(bytes.data(), bytes.size()); },
                       nullptr, nullptr, access);
    return body;
}

JsonValue parseGdriveReply(const std::string& body)
{
    std::string_view text = body;
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    try
    {
        return kiv::parseJson(text);
    }
    catch (const kiv::JsonParsingError&)
    {
        return JsonValue(); // every lookup fails and the body itself is reported
    }
}

std::wstring formatGdriveElementError(const JsonValue& element)
{
    return formatGdriveErrorMsg(kiv::serializeJson(element, "\n", "    "));
}

GdriveItemDetails parseGdriveItemDetails(const JsonValue& item)
{
    const std::optional<std::string> name = item.getChildText("name");
    const std::optional<std::string> mimeType = item.getChildText("mimeType");
    const std::optional<std::string> ownedByMe = item.getChildText("ownedByMe");
    const std::optional<std::string> size = item.getChildText("size");
    const std::optional<std::string> modifiedTime = item.getChildText("modifiedTime");
    const JsonValue* parents = item.getChild("parents");
    const JsonValue* shortcutDetails = item.getChild("shortcutDetails");

    if (!name || name->empty() || !mimeType || !modifiedTime)
        throwElementError(item);

    GdriveItemDetails details;
    details.itemName = toPathString(*name);
    details.type = *mimeType == folderMimeType     ? GdriveItemType::folder
                   : *mimeType == shortcutMimeType ? GdriveItemType::shortcut
                                                   : GdriveItemType::file;
    details.owner = !ownedByMe ? GdriveItemOwner::unspecified : *ownedByMe == "true" ? GdriveItemOwner::me : GdriveItemOwner::other;
    details.fileSize = size ? kiv::stringTo<int64_t>(*size) : 0;

    const std::optional<int64_t> modTime = parseModTime(*modifiedTime);
    if (!modTime)
        throw kiv::SysError(L"Modification time is invalid. (" + kiv::utfConvert<std::wstring>(*modifiedTime) + L")");
    details.modTime = *modTime;

    if (parents && parents->kind == JsonValue::Type::array)
        for (const JsonValue& parent : parents->items)
        {
            if (parent.kind != JsonValue::Type::string)
                throwElementError(item);
            details.parentIds.push_back(parent.text);
        }

    if ((shortcutDetails != nullptr) != (details.type == GdriveItemType::shortcut))
        throwElementError(item);
    if (shortcutDetails)
    {
        const std::optional<std::string> targetId = shortcutDetails->getChildText("targetId");
        if (!targetId || targetId->empty())
            throwElementError(item);
        details.targetId = *targetId;
    }
    return details;
}

int64_t gdriveGetMyDriveFreeSpace(const GdriveAccess& access)
{
    const std::string body = gdriveGetBody("/drive/v3/about?fields=storageQuota", access);
    const JsonValue reply = parseGdriveReply(body);
    const JsonValue* quota = reply.getChild("storageQuota");
    const std::optional<std::string> usage = quota ? quota->getChildText("usage") : std::nullopt;
    if (!usage)
        throwBodyError(body);
    const std::optional<std::string> limit = quota->getChildText("limit");
    if (!limit)
        return std::numeric_limits<int64_t>::max();
    const int64_t used = kiv::stringTo<int64_t>(*usage);
    const int64_t total = kiv::stringTo<int64_t>(*limit);
    if (used < 0 || used > total)
        throwBodyError(body);
    return total - used;
}

std::string getMyDriveId(const GdriveAccess& access)
{
    const std::string body = gdriveGetBody("/drive/v3/files/root?" + kiv::xWwwFormUrlEncode({{"supportsAllDrives", "true"}, {"fields", "id"}}), access);
    const std::optional<std::string> id = parseGdriveReply(body).getChildText("id");
    if (!id)
        throwBodyError(body);
    return *id;
}

std::vector<DriveDetails> getSharedDrives(const GdriveAccess& access)
{
    std::vector<DriveDetails> drives;
    readPages("/drive/v3/drives?" + kiv::xWwwFormUrlEncode({{"pageSize", "100"}, {"fields", "nextPageToken,drives(id,name)"}}),
              access, [&](const std::string& body, const JsonValue& reply) {
                  const JsonValue* list = reply.getChild("drives");
                  if (!list || list->kind != JsonValue::Type::array)
                      throwBodyError(body);
                  for (const JsonValue& drive : list->items)
                  {
                      const std::optional<std::string> id = drive.getChildText("id");
                      if (!id || !hasNonEmptyText(drive, "name"))
                          throwElementError(drive);
                      drives.push_back({*id, toPathString(*drive.getChildText("name"))});
                  }
              });
    return drives;
}

std::vector<StarredFolderDetails> getStarredFolders(const GdriveAccess& access)
{
    std::vector<StarredFolderDetails> folders;
    readPages("/drive/v3/files?" + kiv::xWwwFormUrlEncode({{"corpora", "allDrives"},
                                                          {"includeItemsFromAllDrives", "true"},
                                                          {"pageSize", "1000"},
                                                          {"q", std::string("starred and mimeType = '") + folderMimeType + "' and not trashed"},
                                                          {"spaces", "drive"},
                                                          {"supportsAllDrives", "true"},
                                                          {"fields", "nextPageToken,incompleteSearch,files(id,name,driveId)"}}),
              access, [&](const std::string& body, const JsonValue& reply) {
                  for (const JsonValue& folder : checkedFileList(body, reply).items)
                  {
                      if (!hasNonEmptyText(folder, "id") || !hasNonEmptyText(folder, "name"))
                          throwElementError(folder);
                      folders.push_back({*folder.getChildText("id"), toPathString(*folder.getChildText("name")),
                                         folder.getChildText("driveId").value_or("")});
                  }
              });
    return folders;
}

GdriveItemDetails getItemDetails(const std::string& itemId, const GdriveAccess& access)
{
    checkGdriveId(itemId);
    const std::string body = gdriveGetBody("/drive/v3/files/" + itemId + "?" +
                                               kiv::xWwwFormUrlEncode({{"fields", std::string("trashed,") + itemFields},
                                                                       {"supportsAllDrives", "true"}}),
                                           access);
    const JsonValue reply = parseGdriveReply(body);
    const std::optional<std::string> trashed = reply.getChildText("trashed");
    if (!trashed)
        throwBodyError(body);
    if (*trashed == "true")
        throw kiv::SysError(L"Item has been trashed.");
    return parseGdriveItemDetails(reply);
}

std::vector<GdriveItem> readFolderContent(const std::string& folderId, const GdriveAccess& access)
{
    checkGdriveId(folderId);
    std::vector<GdriveItem> items;
    readPages("/drive/v3/files?" + kiv::xWwwFormUrlEncode({{"corpora", "allDrives"},
                                                          {"includeItemsFromAllDrives", "true"},
                                                          {"pageSize", "1000"},
                                                          {"q", "'" + folderId + "' in parents and not trashed"},
                                                          {"spaces", "drive"},
                                                          {"supportsAllDrives", "true"},
                                                          {"fields", std::string("nextPageToken,incompleteSearch,files(id,") + itemFields + ")"}}),
              access, [&](const std::string& body, const JsonValue& reply) {
                  for (const JsonValue& file : checkedFileList(body, reply).items)
                  {
                      if (!hasNonEmptyText(file, "id"))
                          throwElementError(file);
                      items.push_back({*file.getChildText("id"), parseGdriveItemDetails(file)});
                  }
              });
    return items;
}

std::string getChangesCurrentToken(const std::string& sharedDriveId, const GdriveAccess& access)
{
    std::string path = "/drive/v3/changes/startPageToken?" + kiv::xWwwFormUrlEncode({{"supportsAllDrives", "true"}});
    if (!sharedDriveId.empty())
    {
        checkGdriveId(sharedDriveId);
        path += "&" + kiv::xWwwFormUrlEncode({{"driveId", sharedDriveId}});
    }
    const std::string body = gdriveGetBody(path, access);
    const std::optional<std::string> token = parseGdriveReply(body).getChildText("startPageToken");
    if (!token)
        throwBodyError(body);
    return *token;
}

ChangesDelta getChangesDelta(const std::string& sharedDriveId, const std::string& startPageToken, const GdriveAccess& access)
{
    if (!sharedDriveId.empty())
        checkGdriveId(sharedDriveId);
    ChangesDelta delta;
    std::optional<std::string> pageToken = startPageToken;
    while (pageToken)
    {
        std::string path = "/drive/v3/changes?" +
                           kiv::xWwwFormUrlEncode({{"pageToken", *pageToken},
                                                   {"fields", std::string("kind,nextPageToken,newStartPageToken,changes(kind,changeType,removed,fileId,file(trashed,") +
                                                                  itemFields + "),driveId,drive(name))"},
                                                   {"includeItemsFromAllDrives", "true"},
                                                   {"pageSize", "1000"},
                                                   {"spaces", "drive"},
                                                   {"supportsAllDrives", "true"}});
        if (!sharedDriveId.empty())
            path += "&" + kiv::xWwwFormUrlEncode({{"driveId", sharedDriveId}});

        const std::string body = gdriveGetBody(path, access);
        const JsonValue reply = parseGdriveReply(body);
        pageToken = reply.getChildText("nextPageToken");
        const std::optional<std::string> newStartPageToken = reply.getChildText("newStartPageToken");
        const JsonValue* changes = reply.getChild("changes");
        if (pageToken.has_value() == newStartPageToken.has_value() || reply.getChildText("kind") != "drive#changeList" ||
            !changes || changes->kind != JsonValue::Type::array)
            throwBodyError(body);

        for (const JsonValue& change : changes->items)
        {
            const std::optional<std::string> changeType = change.getChildText("changeType");
            const std::optional<std::string> removed = change.getChildText("removed");
            if (change.getChildText("kind") != "drive#change" || !changeType || !removed)
                throwElementError(change);
            if (*changeType == "file")
            {
                if (!hasNonEmptyText(change, "fileId"))
                    throwElementError(change);
                FileChange fileChange{*change.getChildText("fileId"), std::nullopt};
                if (*removed != "true")
                {
                    const JsonValue* file = change.getChild("file");
                    const std::optional<std::string> trashed = file ? file->getChildText("trashed") : std::nullopt;
                    if (!trashed)
                        throwElementError(change);
                    if (*trashed != "true")
                        fileChange.details = parseGdriveItemDetails(*file);
                }
                delta.fileChanges.push_back(std::move(fileChange));
            }
            else if (*changeType == "drive")
            {
                if (!hasNonEmptyText(change, "driveId"))
                    throwElementError(change);
                DriveChange driveChange{*change.getChildText("driveId"), {}};
                if (*removed != "true")
                {
                    const JsonValue* drive = change.getChild("drive");
                    if (!drive || !hasNonEmptyText(*drive, "name"))
                        throwElementError(change);
                    driveChange.driveName = toPathString(*drive->getChildText("name"));
                }
                delta.driveChanges.push_back(std::move(driveChange));
            }
        }
        if (!pageToken)
            delta.newStartPageToken = *newStartPageToken;
    }
    return delta;
}
}
