/*
 * Turns changes to drive items into HTTPS requests and checks the replies, by the fields they echo
 * where a body is expected. The metadata calls share one path: ids are checked, a JSON body is
 * built, itemRequest sends it and collects the reply, and the caller compares the answer with what
 * it asked for. Download passes content to a callback after holding back its start. Upload needs
 * two requests in a fixed order, because the first one yields the URL that the second one sends
 * to. No state outlives a call.
 */
#include "afs/gdrive/gdrive_rest_write.h"

#include "afs/gdrive/gdrive_endpoints.h"
#include "afs/gdrive/gdrive_rest_read.h"
#include "kiv/file_error.h"
#include "kiv/json.h"
#include "kiv/string_tools.h"
#include "kiv/time.h"
#include "kiv/url_encoding.h"
#include "kiv/utf.h"
#include "kiv/zlib_wrap.h"

namespace mrq
{
namespace
{
using kiv::JsonValue;

constexpr const char* jsonContentType = "Content-Type: application/json; charset=UTF-8";

// A name listed twice keeps its last value, because insertOrAssign overwrites.
JsonValue jsonObject(std::initializer_list<std::pair<const char*, JsonValue>> members)
{
    JsonValue object(JsonValue::Type::object);
    for (const auto& [name, value] : members)
        object.members.insertOrAssign(name, value);
    return object;
}

JsonValue jsonString(const kiv::PathString& name) { return JsonValue(kiv::utfConvert<std::string>(name)); }

// The time is written in UTC with the milliseconds fixed at 000, so 1714979289 becomes
// "2024-05-06T07:08:09.000Z". An empty text means the time has no calendar form; throwing here
// happens while the body is built, before a request goes out.
std::string modTimeText(time_t modTime)
{
    const std::string text = kiv::formatTime("%Y-%m-%dT%H:%M:%S.000Z", kiv::getUtcTime(modTime));
    if (text.empty())
        throw kiv::SysError(L"Invalid modification time (time_t: " + kiv::numberTo<std::wstring>(static_cast<int64_t>(modTime)) + L")");
    return text;
}

struct Reply
{
    int statusCode = 0;
    std::string body;
};

// One item call: method, path and encoded query; a body (if any) goes as fixed JSON POST data.
Reply itemRequest(const char* method, const std::string& pathAndQuery, const std::optional<std::string>& jsonBody,
                  const GdriveAccess& access)
{
    std::vector<std::string> headers;
    std::vector<kiv::CurlOption> options;
    if (jsonBody)
    {
        headers.push_back(jsonContentType);
        // libcurl keeps only the pointer given with CURLOPT_POSTFIELDS, so jsonBody must stay
        // alive and unchanged until the request below returns. The explicit size spares libcurl
        // from measuring the text itself.
        options.emplace_back(CURLOPT_POSTFIELDS, static_cast<const void*>(jsonBody->c_str()));
        options.emplace_back(CURLOPT_POSTFIELDSIZE, static_cast<long>(jsonBody->size()));
    }
    // CURLOPT_POSTFIELDS already makes libcurl send a POST, so only other methods need their name
    // set. A "POST" call must therefore pass a body, as createItem and gdriveCopyFile do. The
    // string_view makes this a comparison of text, not of pointers.
    if (std::string_view(method) != "POST")
        options.emplace_back(CURLOPT_CUSTOMREQUEST, static_cast<const void*>(method));
    Reply reply;
    // The body can arrive in several blocks, so they are appended. An HTTP error status is
    // returned like a success; judging it is left to the caller.
    reply.statusCode = gdriveHttpsRequest(pathAndQuery, headers, options,
                                          [&](std::span<const char> bytes) { reply.body.append(bytes.data(), bytes.size()); },
                                          nullptr, nullptr, access)
                           .statusCode;
    return reply;
}

// Success is decided by the presence of "id", not by the status code. A reply without it,
// including one that is no JSON, is reported with its error text.
std::string newItemId(const Reply& reply)
{
    const std::optional<std::string> id = parseGdriveReply(reply.body).getChildText("id");
    if (!id)
        throw kiv::SysError(formatGdriveErrorMsg(reply.body));
    return *id;
}

// The "fields" parameter limits the reply to the id that newItemId reads. Nothing here looks for
// an existing item of the same name, so a repeated call asks for a second item.
std::string createItem(const JsonValue& metadata, const GdriveAccess& access)
{
    return newItemId(itemRequest("POST", "/drive/v3/files?" + kiv::xWwwFormUrlEncode({{"supportsAllDrives", "true"}, {"fields", "id"}}),
                                 kiv::serializeJson(metadata, "", ""), access));
}

// Elements that are not strings are skipped rather than treated as an error.
bool containsString(const JsonValue& array, const std::string& text)
{
    return std::any_of(array.items.begin(), array.items.end(),
                       [&](const JsonValue& v) { return v.kind == JsonValue::Type::string && v.text == text; });
}
}

// Deletes the item itself, bypassing the trash; gdriveMoveToTrash is the recoverable way.
void gdriveDeleteItem(const std::string& itemId, const GdriveAccess& access)
{
    checkGdriveId(itemId);
    const Reply reply = itemRequest("DELETE", "/drive/v3/files/" + itemId + "?" + kiv::xWwwFormUrlEncode({{"supportsAllDrives", "true"}}),
                                    std::nullopt, access);
    // The one accepted answer is 204 with an empty body. Even a 2xx reply with text in it counts
    // as a failure.
    if (reply.statusCode != 204 || !reply.body.empty())
        throw kiv::SysError(formatGdriveErrorMsg(reply.body));
}

void gdriveUnlinkParent(const std::string& itemId, const std::string& parentId, const GdriveAccess& access)
{
    checkGdriveId(itemId);
    checkGdriveId(parentId);
    // The change is carried entirely by removeParents in the query; the body "{}" is an empty
    // metadata update. The parents are requested back so that the removal can be verified.
    const Reply reply = itemRequest(
        "PATCH",
        "/drive/v3/files/" + itemId + "?" +
            kiv::xWwwFormUrlEncode({{"removeParents", parentId}, {"supportsAllDrives", "true"}, {"fields", "id,parents"}}),
        "{}", access);
    // An empty 204 is accepted as done, and there is then nothing to verify.
    if (reply.statusCode == 204 && reply.body.empty())
        return;
    const JsonValue answer = parseGdriveReply(reply.body);
    if (answer.getChildText("id") != itemId)
        throw kiv::SysError(formatGdriveErrorMsg(reply.body));
    // A missing "parents" member is fine, since the item may have lost its last visible parent.
    // After removing "p1", a reply with ["p2"] passes, while ["p1","p2"] throws although the id
    // matched.
    const JsonValue* parents = answer.getChild("parents");
    if (parents && (parents->kind != JsonValue::Type::array || containsString(*parents, parentId)))
        throw kiv::SysError(L"gdriveUnlinkParent: Google Drive internal failure");
}

void gdriveMoveToTrash(const std::string& itemId, const GdriveAccess& access)
{
    checkGdriveId(itemId);
    const Reply reply = itemRequest("PATCH",
                                    "/drive/v3/files/" + itemId + "?" + kiv::xWwwFormUrlEncode({{"supportsAllDrives", "true"}, {"fields", "trashed"}}),
                                    "{ \"trashed\": true }", access);
    // The JSON boolean is compared through its text, so a reply that lacks the field or says false
    // is an error.
    if (parseGdriveReply(reply.body).getChildText("trashed") != "true")
        throw kiv::SysError(formatGdriveErrorMsg(reply.body));
}

// A folder is an ordinary item whose MIME type marks it as a folder, so it is created by the same
// call as a shortcut and no content is uploaded.
std::string gdriveCreateFolderPlain(const kiv::PathString& folderName, const std::string& parentId, const GdriveAccess& access)
{
    checkGdriveId(parentId);
    return createItem(jsonObject({{"mimeType", JsonValue("application/vnd.google-apps.folder")},
                                  {"name", jsonString(folderName)},
                                  {"parents", kiv::makeJsonArray({JsonValue(parentId)})}}),
                      access);
}

std::string gdriveCreateShortcutPlain(const kiv::PathString& shortcutName, const std::string& parentId,
                                      const std::string& targetId, const GdriveAccess& access)
{
    checkGdriveId(parentId);
    checkGdriveId(targetId);
    // The target's id goes into the nested "shortcutDetails" object, while "parents" says where
    // the shortcut itself is placed.
    return createItem(jsonObject({{"mimeType", JsonValue("application/vnd.google-apps.shortcut")},
                                  {"name", jsonString(shortcutName)},
                                  {"parents", kiv::makeJsonArray({JsonValue(parentId)})},
                                  {"shortcutDetails", jsonObject({{"targetId", JsonValue(targetId)}})}}),
                      access);
}

std::string gdriveCopyFile(const std::string& fileId, const std::string& parentIdTo, const kiv::PathString& newName,
                           time_t modTime, const GdriveAccess& access)
{
    checkGdriveId(fileId);
    checkGdriveId(parentIdTo);
    // Name, parent and time are all set in the copy request itself, so no second call is needed to
    // adjust the new item.
    const JsonValue body = jsonObject({{"name", jsonString(newName)},
                                       {"parents", kiv::makeJsonArray({JsonValue(parentIdTo)})},
                                       {"modifiedTime", JsonValue(modTimeText(modTime))}});
    return newItemId(itemRequest("POST",
                                 "/drive/v3/files/" + fileId + "/copy?" + kiv::xWwwFormUrlEncode({{"supportsAllDrives", "true"}, {"fields", "id"}}),
                                 kiv::serializeJson(body, "", ""), access));
}

void gdriveMoveAndRenameItem(const std::string& itemId, const std::string& parentIdFrom, const std::string& parentIdTo,
                             const kiv::PathString& newName, time_t modTime, const GdriveAccess& access)
{
    checkGdriveId(itemId);
    checkGdriveId(parentIdFrom);
    checkGdriveId(parentIdTo);
    const JsonValue body = jsonObject({{"name", jsonString(newName)}, {"modifiedTime", JsonValue(modTimeText(modTime))}});
    kiv::FormParams query{{"supportsAllDrives", "true"}, {"fields", "name,parents"}};
    // With equal parents this is a pure rename and time change: naming the same folder in both
    // removeParents and addParents would be contradictory. Moving from "a" to "b" adds
    // removeParents=a and addParents=b.
    if (parentIdFrom != parentIdTo)
    {
        query.emplace_back("removeParents", parentIdFrom);
        query.emplace_back("addParents", parentIdTo);
    }
    const Reply reply = itemRequest("PATCH", "/drive/v3/files/" + itemId + "?" + kiv::xWwwFormUrlEncode(query),
                                    kiv::serializeJson(body, "", ""), access);
    const JsonValue answer = parseGdriveReply(reply.body);
    const JsonValue* parents = answer.getChild("parents");
    // The echoed name must equal the requested one as UTF-8, byte for byte, and the parents must
    // be an array; otherwise the reply is treated as an error reply.
    if (answer.getChildText("name") != kiv::utfConvert<std::string>(newName) || !parents || parents->kind != JsonValue::Type::array)
        throw kiv::SysError(formatGdriveErrorMsg(reply.body));
    // This also applies to a pure rename, so an item that is not in parentIdTo fails even when no
    // move was requested.
    if (!containsString(*parents, parentIdTo))
        throw kiv::SysError(kiv::formatSystemErrorText("gdriveMoveAndRenameItem", L"", L"Google Drive internal failure."));
}

void gdriveDownloadFileImpl(const std::string& fileId, const GdriveWriteBlock& writeBlock, bool acknowledgeAbuse,
                            const GdriveAccess& access)
{
    checkGdriveId(fileId);
    std::string query = kiv::xWwwFormUrlEncode({{"supportsAllDrives", "true"}, {"alt", "media"}});
    if (acknowledgeAbuse)
        query += "&" + kiv::xWwwFormUrlEncode({{"acknowledgeAbuse", "true"}});

    // With blocks of 10000 bytes, the first two are appended and head grows to 20000; the third
    // finds head at 16384 or more, so head is written first and then the block itself. The size is
    // tested before appending, so head can exceed the limit by part of a block.
    std::string head; // held back until it is clear that this is content, not an error reply
    bool streaming = false;
    const int statusCode = gdriveHttpsRequest("/drive/v3/files/" + fileId + "?" + query, {}, {},
                                              [&](std::span<const char> bytes) {
                                                  if (streaming)
                                                      return writeBlock(bytes);
                                                  // The trailing void() gives this return the same
                                                  // type as the others, which the lambda's deduced
                                                  // return type requires.
                                                  if (head.size() < 16'384)
                                                      return head.append(bytes.data(), bytes.size()), void();
                                                  streaming = true;
                                                  writeBlock(head);
                                                  writeBlock(bytes);
                                              },
                                              nullptr, nullptr, access)
                               .statusCode;
    if (statusCode < 200 || statusCode > 299)
    {
        // While nothing has been streamed, head is the whole reply, so the search for the reason
        // covers all of it. Its own exception type lets gdriveDownloadFile tell this case from
        // other failures.
        if (!streaming && statusCode == 403 && head.find("\"cannotDownloadAbusiveFile\"") != std::string::npos)
            throw SysErrorAbusiveFile(formatGdriveErrorMsg(head));
        throw kiv::SysError(formatGdriveErrorMsg(head));
    }
    // Content that never left the holding phase is delivered here in a single call, for example a
    // file of 500 bytes. For an empty file writeBlock is not called at all.
    if (!streaming && !head.empty())
        writeBlock(head);
}

// The acknowledgement is sent only after the drive has refused the plain request. The repeat can
// start from the beginning because SysErrorAbusiveFile is thrown only when writeBlock has not been
// called yet. If the second attempt fails, its exception reaches the caller.
void gdriveDownloadFile(const std::string& fileId, const GdriveWriteBlock& writeBlock, const GdriveAccess& access)
{
    try
    {
        gdriveDownloadFileImpl(fileId, writeBlock, false, access);
    }
    catch (const SysErrorAbusiveFile&)
    {
        gdriveDownloadFileImpl(fileId, writeBlock, true, access);
    }
}

std::string gdriveUploadFile(const kiv::PathString& fileName, const std::string& parentId, std::optional<time_t> modTime,
                             const GdriveReadBlock& readBlock, const GdriveAccess& access)
{
    checkGdriveId(parentId);
    JsonValue metadata = jsonObject({{"name", jsonString(fileName)}, {"parents", kiv::makeJsonArray({JsonValue(parentId)})}});
    // Without a time the member is left out, not sent as null, and the drive sets the time itself.
    if (modTime)
        metadata.members.insertOrAssign("modifiedTime", JsonValue(modTimeText(*modTime)));
    // Named so that it outlives the first request, which gets only a pointer to this text.
    const std::string metadataText = kiv::serializeJson(metadata, "", "");

    std::string uploadUrl;
    std::string sessionBody;
    const int statusCode =
        gdriveHttpsRequest("/upload/drive/v3/files?" + kiv::xWwwFormUrlEncode({{"supportsAllDrives", "true"}, {"uploadType", "resumable"}}),
                           {jsonContentType},
                           {{CURLOPT_POSTFIELDS, static_cast<const void*>(metadataText.c_str())},
                            {CURLOPT_POSTFIELDSIZE, static_cast<long>(metadataText.size())}},
                           [&](std::span<const char> bytes) { sessionBody.append(bytes.data(), bytes.size()); }, nullptr,
                           [&](std::string_view line) {
                               // Header names are case-insensitive, so "Location:" and "location:"
                               // both match. The 9 characters of the name and colon are cut off
                               // and the rest trimmed. If the header comes more than once, the
                               // last one wins.
                               if (line.size() >= 9 && kiv::equalAsciiNoCase(line.substr(0, 9), std::string_view("location:")))
                                   uploadUrl = std::string(kiv::trimCopy(line.substr(9)));
                           },
                           access)
            .statusCode;
    if (statusCode != 200)
        throw kiv::SysError(formatGdriveErrorMsg(sessionBody));

    const std::string apiHost = getGdriveEndpoints().apiHost;
    // The closing slash makes the comparison cover the complete host name, so a longer host that
    // merely begins with the same text is refused. A missing Location header leaves uploadUrl
    // empty and fails here too.
    const std::string expectedStart = "https://" + apiHost + "/";
    if (!uploadUrl.starts_with(expectedStart))
        throw kiv::SysError(L"Invalid upload URL: " + kiv::utfConvert<std::wstring>(uploadUrl));
    const std::string serverRelPath = uploadUrl.substr(expectedStart.size() - 1);

    // Compresses on demand: the source is read only as the request asks for more data, so the file
    // is never held in memory as a whole.
    kiv::GzipCompressor compressor([&](void* buffer, size_t bytesToRead) {
        return readBlock(std::span<char>(static_cast<char*>(buffer), bytesToRead));
    }, 65'536);
    std::string reply;
    // Only the timeout is taken from access here. The session URL itself tells the server which
    // upload this content belongs to.
    googleHttpsRequest(apiHost, serverRelPath, {"Content-Encoding: gzip"}, {},
                       [&](std::span<const char> bytes) { reply.append(bytes.data(), bytes.size()); },
                       [&](std::span<char> buffer) {
                           // A result of 0 means end of input, so a read into an empty buffer
                           // could not be told from the end of the file.
                           KIV_CHECK_CONTRACT(!buffer.empty());
                           return compressor.read(buffer.data(), buffer.size());
                       },
                       nullptr, access.timeoutSec);
    // The upload counts as complete only when the reply names the new item.
    const std::optional<std::string> id = parseGdriveReply(reply).getChildText("id");
    if (!id)
        throw kiv::SysError(formatGdriveErrorMsg(reply));
    return *id;
}
}
