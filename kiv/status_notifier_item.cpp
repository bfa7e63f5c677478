/*
 * Serves a tray icon and its context menu as two objects on a session bus connection of their own,
 * and turns the desktop's calls into handler calls. The constructor exports both objects, claims a
 * bus name, registers it with the watcher and then starts a timer. From then on incoming traffic
 * is dispatched by onTimer: the sd-bus callbacks answer queries from the state in Impl and merely
 * note clicks and host changes in flags, which onTimer turns into handler calls once the bus has
 * nothing more to read. The setters store the new state first and then signal the change, so that
 * a host which asks afterwards gets the new values.
 */
#include "kiv/status_notifier_item.h"

#include "kiv/sd_bus_call.h"
#include "kiv/sys_error.h"
#include "kiv/utf.h"

#include <atomic>
#include <cstring>
#include <unistd.h>

namespace kiv
{
namespace
{
constexpr char watcherName[] = "org.kde.StatusNotifierWatcher"; // also its interface
constexpr char watcherPath[] = "/StatusNotifierWatcher";
// The watcher is told the bus name alone, so hosts look for the item at this path, which the
// protocol fixes.
constexpr char itemPath[] = "/StatusNotifierItem";
constexpr char itemInterface[] = "org.kde.StatusNotifierItem";
// Hosts learn this path from the item's Menu property, so the two agree as long as both use this
// constant.
constexpr char menuPath[] = "/MenuBar";
constexpr char menuInterface[] = "com.canonical.dbusmenu";
constexpr int32_t menuRootId = 0; // the entries below it have the ids 1, 2, ... in their order
constexpr int pollingMs = 50;        // a click is answered within this time

// The menu protocol marks the mnemonic with "_": "&Restore" => "_Restore", "&&" => "&", "_" => "__".
std::string toMenuLabel(const std::wstring& entry)
{
    // Each character yields at least one character of the label, so only an empty entry gives an
    // empty label, the mark of a separator.
    std::wstring label;
    for (size_t i = 0; i < entry.size(); ++i)
    {
        // The pair is tested before the single "&", and the extra ++i consumes its second half:
        // "&&&Run" gives "&" for the first two and "_" for the third, "&_Run". Without the skip,
        // "&&" would come out as "&_".
        const bool doubledAmpersand = entry[i] == L'&' && i + 1 < entry.size() && entry[i + 1] == L'&';
        if (doubledAmpersand)
        {
            label += L'&';
            ++i;
        }
        else if (entry[i] == L'&')
            label += L'_';
        else if (entry[i] == L'_')
            label += L"__";
        else
            label += entry[i];
    }
    return utfConvert<std::string>(label);
}

// Asks the watcher with a blocking call. A failed call, for instance because nobody owns the
// watcher's name, counts as no host.
bool hostRegistered(sd_bus* bus)
{
    // Receives the error details of a failed call; they are not looked at, since the return value
    // decides.
    impl::SdBusErrorHolder error;
    // sd-bus stores a D-Bus boolean as an int, so a bool here would be too small for what it
    // writes.
    int registered = 0;
    return sd_bus_get_property_trivial(bus, watcherName, watcherPath, watcherName, "IsStatusNotifierHostRegistered", error.get(), 'b',
                                       &registered) >= 0 &&
           registered;
}

// sd-bus answers < 0 with -errno; each step below only runs while all before it succeeded.
class AppendSteps
{
public:
    // The message is borrowed: it must outlive this object and is not released by it.
    explicit AppendSteps(sd_bus_message* message) : message_(message) {}
    // Runs the step at once, not later, so lambdas may capture locals and loop variables by
    // reference. A step is anything callable with the message, which lets
    // sd_bus_message_close_container be passed as it is.
    template <class Step>
    AppendSteps& then(Step step)
    {
        // The first negative result sticks: later steps are skipped and result() reports the error
        // of the step that failed, not a follow-up error.
        if (result_ >= 0)
            result_ = step(message_);
        return *this;
    }
    int result() const { return result_; }

private:
    sd_bus_message* message_;
    int result_ = 0;
};

// Appends one "a(iiay)" value, the protocol's list of pictures in different sizes. It holds one
// picture, or none when icon is null or has no area; the empty array is still written, because the
// property's signature demands it.
int appendPixmaps(sd_bus_message* m, const IconPixmap* icon)
{
    AppendSteps steps(m);
    // The contents of an array are given as a full type, with the parentheses of the struct;
    // opening the struct itself with 'r' takes its members without them.
    steps.then([](sd_bus_message* m) { return sd_bus_message_open_container(m, 'a', "(iiay)"); });
    // The steps run in the order of this chain, and containers close innermost first: the struct
    // here, the array below. The length of the pixel data is in bytes and comes from argb itself;
    // a 2 x 2 picture at 4 bytes per pixel has 16.
    if (icon && icon->width > 0 && icon->height > 0)
        steps.then([](sd_bus_message* m) { return sd_bus_message_open_container(m, 'r', "iiay"); })
            .then([&](sd_bus_message* m) { return sd_bus_message_append(m, "ii", icon->width, icon->height); })
            .then([&](sd_bus_message* m) { return sd_bus_message_append_array(m, 'y', icon->argb.data(), icon->argb.size()); })
            .then(sd_bus_message_close_container);
    return steps.then(sd_bus_message_close_container).result();
}
}

// State shared between the setters, the bus callbacks and the timer. The bus and the timer hold
// its address, so it must stay where it is for as long as they live; the unique_ptr in
// StatusNotifierItem sees to that.
struct StatusNotifierItem::Impl
{
    // Prepares the data only. The bus and the timer stay null until the StatusNotifierItem
    // constructor fills them in, as that is where failures are reported.
    Impl(const std::string& itemId, const std::wstring& itemTitle, const std::vector<std::wstring>& menuEntries, Handlers itemHandlers) :
        handlers(std::move(itemHandlers)), id(itemId), title(utfConvert<std::string>(itemTitle)), menuLabels(toMenuLabels(menuEntries)) {}

    static std::vector<std::string> toMenuLabels(const std::vector<std::wstring>& entries)
    {
        std::vector<std::string> labels;
        for (const std::wstring& entry : entries)
            labels.push_back(toMenuLabel(entry));
        return labels;
    }
    // Guards each access to menuLabels[entryId - 1], since ids arrive from other programs. The
    // lower bound is tested first, so a negative id never reaches the cast to size_t. With three
    // labels the ids 1 to 3 pass; 0, the root, does not.
    bool isMenuEntry(int32_t entryId) const { return entryId >= 1 && static_cast<size_t>(entryId) <= menuLabels.size(); }
    bool isSeparator(int32_t entryId) const { return isMenuEntry(entryId) && menuLabels[entryId - 1].empty(); }
    // Keeps one click: when several arrive before onTimer looks, the last one wins. Other events
    // and clicks on separators leave an earlier choice untouched.
    void noteClick(int32_t entryId, std::string_view eventId)
    {
        if (isMenuEntry(entryId) && !isSeparator(entryId) && eventId == "clicked")
            chosenEntry = entryId;
    }

    void registerWithWatcher();
    void onTimer();
    void emitSignal(const char* member);
    int appendMenuEntry(sd_bus_message* m, int32_t entryId, int32_t depth) const;
    int appendEntryProperties(sd_bus_message* m, int32_t entryId) const;

    static int getItemProperty(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply, void* self, sd_bus_error*);
    static int getMenuProperty(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply, void* self, sd_bus_error*);
    static int onActivate(sd_bus_message* m, void* self, sd_bus_error*);
    static int onIgnoredClick(sd_bus_message* m, void* self, sd_bus_error*);
    static int onGetLayout(sd_bus_message* m, void* self, sd_bus_error* error);
    static int onGetGroupProperties(sd_bus_message* m, void* self, sd_bus_error*);
    static int onGetProperty(sd_bus_message* m, void* self, sd_bus_error* error);
    static int onEvent(sd_bus_message* m, void* self, sd_bus_error*);
    static int onEventGroup(sd_bus_message* m, void* self, sd_bus_error*);
    static int onAboutToShow(sd_bus_message* m, void* self, sd_bus_error*);
    static int onAboutToShowGroup(sd_bus_message* m, void* self, sd_bus_error*);
    static int onWatcherOwnerChanged(sd_bus_message* m, void* self, sd_bus_error*);
    static int onHostUnregistered(sd_bus_message* m, void* self, sd_bus_error*);

    static const sd_bus_vtable itemVtable[];
    static const sd_bus_vtable menuVtable[];

    const Handlers handlers;
    const std::string id;
    const std::string title;
    std::vector<std::string> menuLabels; // an empty label is a separator
    // Goes up with each change of the labels and is sent with both LayoutUpdated and GetLayout, so
    // a host can tell which layout it holds.
    uint32_t menuRevision = 1;
    std::string toolTip;
    IconPixmap icon;
    std::string busName;

    // What the bus's callbacks found; acted upon once the bus has been read.
    bool activateRequested = false;
    int32_t chosenEntry = 0; // none
    // A host has left; whether another remains is asked in onTimer.
    bool hostCheckRequested = false;
    bool watcherGone = false;
    // Stays true once set, which limits hostGone to one call in the item's life.
    bool hostGoneReported = false;

    impl::SdBusPtr bus; // closed after the timer is gone
    std::unique_ptr<GuiTimer> timer;
};

// Each signature must match what getItemProperty appends for that name. IconPixmap and ToolTip
// lack the CONST flag because setIcon and setToolTip change them; the other properties keep their
// value for the item's life. The offsets are 0, so the callbacks receive the Impl pointer
// unchanged as self. sd-bus keeps using the table after registration, hence its static storage.
const sd_bus_vtable StatusNotifierItem::Impl::itemVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Category", "s", getItemProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Id", "s", getItemProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Title", "s", getItemProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Status", "s", getItemProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("WindowId", "i", getItemProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("IconThemePath", "s", getItemProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("IconName", "s", getItemProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("IconPixmap", "a(iiay)", getItemProperty, 0, 0),
    SD_BUS_PROPERTY("OverlayIconName", "s", getItemProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("OverlayIconPixmap", "a(iiay)", getItemProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("AttentionIconName", "s", getItemProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("AttentionIconPixmap", "a(iiay)", getItemProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("AttentionMovieName", "s", getItemProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("ToolTip", "(sa(iiay)ss)", getItemProperty, 0, 0),
    SD_BUS_PROPERTY("ItemIsMenu", "b", getItemProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Menu", "o", getItemProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_METHOD("Activate", "ii", "", onActivate, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("SecondaryActivate", "ii", "", onIgnoredClick, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("ContextMenu", "ii", "", onIgnoredClick, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Scroll", "is", "", onIgnoredClick, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("NewTitle", "", 0),
    SD_BUS_SIGNAL("NewIcon", "", 0),
    SD_BUS_SIGNAL("NewAttentionIcon", "", 0),
    SD_BUS_SIGNAL("NewOverlayIcon", "", 0),
    SD_BUS_SIGNAL("NewToolTip", "", 0),
    SD_BUS_SIGNAL("NewStatus", "s", 0),
    SD_BUS_VTABLE_END,
};

// The nested signatures mirror the appending code: "(ia{sv}av)" is what appendMenuEntry writes,
// and "a{sv}" what appendEntryProperties writes. A change there needs the same change here.
const sd_bus_vtable StatusNotifierItem::Impl::menuVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Version", "u", getMenuProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("TextDirection", "s", getMenuProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Status", "s", getMenuProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("IconThemePath", "as", getMenuProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_METHOD("GetLayout", "iias", "u(ia{sv}av)", onGetLayout, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetGroupProperties", "aias", "a(ia{sv})", onGetGroupProperties, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetProperty", "is", "v", onGetProperty, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Event", "isvu", "", onEvent, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("EventGroup", "a(isvu)", "ai", onEventGroup, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("AboutToShow", "i", "b", onAboutToShow, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("AboutToShowGroup", "ai", "aiai", onAboutToShowGroup, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("ItemsPropertiesUpdated", "a(ia{sv})a(ias)", 0),
    SD_BUS_SIGNAL("LayoutUpdated", "ui", 0),
    SD_BUS_SIGNAL("ItemActivationRequested", "iu", 0),
    SD_BUS_VTABLE_END,
};

// Answers reads of all properties in itemVtable, told apart by name. Names without a branch of
// their own end in the empty string at the bottom, which fits "s" properties only; a new property
// of another type needs its own branch.
int StatusNotifierItem::Impl::getItemProperty(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply, void* self,
                                              sd_bus_error*)
{
    const Impl& item = *static_cast<const Impl*>(self);
    const std::string_view name = property;
    if (name == "Category")
        return sd_bus_message_append(reply, "s", "ApplicationStatus");
    if (name == "Id")
        return sd_bus_message_append(reply, "s", item.id.c_str());
    if (name == "Title")
        return sd_bus_message_append(reply, "s", item.title.c_str());
    if (name == "Status")
        return sd_bus_message_append(reply, "s", "Active");
    if (name == "WindowId")
        return sd_bus_message_append(reply, "i", 0);
    // False tells the host that the item is more than a menu, so a left click has its own meaning
    // and arrives as Activate.
    if (name == "ItemIsMenu")
        return sd_bus_message_append(reply, "b", 0);
    if (name == "Menu")
        return sd_bus_message_append(reply, "o", menuPath);
    if (name == "IconPixmap")
        return appendPixmaps(reply, &item.icon);
    if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap")
        return appendPixmaps(reply, nullptr);
    // The four parts are icon name, pictures, title and text. The tool tip goes into the title;
    // the others stay empty but must be present to fill the signature.
    if (name == "ToolTip")
        return AppendSteps(reply)
            .then([](sd_bus_message* m) { return sd_bus_message_open_container(m, 'r', "sa(iiay)ss"); })
            .then([](sd_bus_message* m) { return sd_bus_message_append(m, "s", ""); })
            .then([](sd_bus_message* m) { return appendPixmaps(m, nullptr); })
            .then([&](sd_bus_message* m) { return sd_bus_message_append(m, "ss", item.toolTip.c_str(), ""); })
            .then(sd_bus_message_close_container)
            .result();
    return sd_bus_message_append(reply, "s", ""); // the names of theme icons, which the item does not use
}

int StatusNotifierItem::Impl::getMenuProperty(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply, void*,
                                              sd_bus_error*)
{
    const std::string_view name = property;
    if (name == "Version")
        return sd_bus_message_append(reply, "u", 3u);
    if (name == "TextDirection")
        return sd_bus_message_append(reply, "s", "ltr");
    if (name == "Status")
        return sd_bus_message_append(reply, "s", "normal");
    // What is left is IconThemePath, an array of strings; the 0 is its element count.
    return sd_bus_message_append(reply, "as", 0);
}

// Does not call the handler here, as that would run it in the middle of sd_bus_process. The flag
// is picked up later in the same onTimer call, after the caller has its answer.
int StatusNotifierItem::Impl::onActivate(sd_bus_message* m, void* self, sd_bus_error*)
{
    static_cast<Impl*>(self)->activateRequested = true;
    return sd_bus_reply_method_return(m, "");
}

// Shared by SecondaryActivate, ContextMenu and Scroll. The empty reply tells the caller that the
// call arrived, where a missing method would give it an error.
int StatusNotifierItem::Impl::onIgnoredClick(sd_bus_message* m, void*, sd_bus_error*)
{
    return sd_bus_reply_method_return(m, "");
}

// entryId must be the root or pass isMenuEntry, which the callers check: the last branch uses it
// as an index. The root is handled first because isSeparator is false for it, and it would
// otherwise index the labels with -1.
int StatusNotifierItem::Impl::appendEntryProperties(sd_bus_message* m, int32_t entryId) const
{
    AppendSteps steps(m);
    steps.then([](sd_bus_message* m) { return sd_bus_message_open_container(m, 'a', "{sv}"); });
    if (entryId == menuRootId)
        steps.then([](sd_bus_message* m) { return sd_bus_message_append(m, "{sv}", "children-display", "s", "submenu"); });
    else if (isSeparator(entryId))
        steps.then([](sd_bus_message* m) { return sd_bus_message_append(m, "{sv}", "type", "s", "separator"); });
    else
        steps.then([&](sd_bus_message* m) { return sd_bus_message_append(m, "{sv}", "label", "s", menuLabels[entryId - 1].c_str()); })
            .then([](sd_bus_message* m) { return sd_bus_message_append(m, "{sv}", "enabled", "b", 1); })
            .then([](sd_bus_message* m) { return sd_bus_message_append(m, "{sv}", "visible", "b", 1); });
    return steps.then(sd_bus_message_close_container).result();
}

// Writes one "(ia{sv}av)" node: id, properties and children. The root recurses once for each
// entry, and entries have no children, so the recursion ends at the second level whatever the
// depth.
int StatusNotifierItem::Impl::appendMenuEntry(sd_bus_message* m, int32_t entryId, int32_t depth) const
{
    AppendSteps steps(m);
    steps.then([](sd_bus_message* m) { return sd_bus_message_open_container(m, 'r', "ia{sv}av"); })
        .then([&](sd_bus_message* m) { return sd_bus_message_append(m, "i", entryId); })
        .then([&](sd_bus_message* m) { return appendEntryProperties(m, entryId); })
        .then([](sd_bus_message* m) { return sd_bus_message_open_container(m, 'a', "v"); });
    // Depth 0 gives the root alone with an empty child list; 1 and -1 both give the root with its
    // entries.
    if (entryId == menuRootId && depth != 0) // a negative depth: all levels
        for (int32_t childId = 1; isMenuEntry(childId); ++childId)
            steps.then([](sd_bus_message* m) { return sd_bus_message_open_container(m, 'v', "(ia{sv}av)"); })
                .then([&, childId](sd_bus_message* m) { return appendMenuEntry(m, childId, depth - 1); })
                .then(sd_bus_message_close_container);
    // The first close ends the child array, the second the node's struct.
    return steps.then(sd_bus_message_close_container).then(sd_bus_message_close_container).result();
}

int StatusNotifierItem::Impl::onGetLayout(sd_bus_message* m, void* self, sd_bus_error* error)
{
    const Impl& item = *static_cast<const Impl*>(self);
    int32_t parentId = 0, depth = 0;
    if (const int rv = sd_bus_message_read(m, "ii", &parentId, &depth); rv < 0)
        return rv;
    // An unknown parent must be refused here, as appendEntryProperties would index the labels with
    // it. sd_bus_error_set returns a negative value, which makes sd-bus answer with this error.
    if (parentId != menuRootId && !item.isMenuEntry(parentId))
        return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, "No such menu entry");
    sd_bus_message* raw = nullptr;
    int rv = sd_bus_message_new_method_return(m, &raw);
    // Takes over the new message before anything is appended, so the early failures below need no
    // clean-up of their own.
    const impl::SdBusMessagePtr reply(raw);
    if (rv >= 0)
        rv = AppendSteps(reply.get())
                 .then([&](sd_bus_message* r) { return sd_bus_message_append(r, "u", item.menuRevision); })
                 .then([&](sd_bus_message* r) { return item.appendMenuEntry(r, parentId, depth); })
                 .result();
    // With a null bus, sd_bus_send uses the connection the message belongs to. A negative return
    // leaves it to sd-bus to send an error reply.
    return rv < 0 ? rv : sd_bus_send(nullptr, reply.get(), nullptr);
}

// Returns the properties of the listed entries, or of the root and all entries when the list is
// empty. Unknown ids are left out of the answer instead of failing the whole call.
int StatusNotifierItem::Impl::onGetGroupProperties(sd_bus_message* m, void* self, sd_bus_error*)
{
    const Impl& item = *static_cast<const Impl*>(self);
    const void* ids = nullptr;
    size_t bytes = 0;
    if (const int rv = sd_bus_message_read_array(m, 'i', &ids, &bytes); rv < 0)
        return rv;
    // The array's size is given in bytes: 12 bytes are three ids. They are copied out because the
    // pointer leads into the message's own memory.
    std::vector<int32_t> wanted(bytes / sizeof(int32_t));
    if (bytes)
        std::memcpy(wanted.data(), ids, wanted.size() * sizeof(int32_t));
    // The root id 0 is not a menu entry, so the loop condition lets it through by name; with two
    // labels this collects 0, 1 and 2.
    if (wanted.empty())
        for (int32_t entryId = menuRootId; entryId == menuRootId || item.isMenuEntry(entryId); ++entryId)
            wanted.push_back(entryId);

    sd_bus_message* raw = nullptr;
    int rv = sd_bus_message_new_method_return(m, &raw);
    const impl::SdBusMessagePtr reply(raw);
    AppendSteps steps(reply.get());
    // A failure to create the reply enters the chain as its first result, so no later step touches
    // the null message.
    steps.then([&](sd_bus_message* r) { return rv < 0 ? rv : sd_bus_message_open_container(r, 'a', "(ia{sv})"); });
    for (const int32_t entryId : wanted)
        if (entryId == menuRootId || item.isMenuEntry(entryId))
            steps.then([](sd_bus_message* r) { return sd_bus_message_open_container(r, 'r', "ia{sv}"); })
                .then([&](sd_bus_message* r) { return sd_bus_message_append(r, "i", entryId); })
                .then([&](sd_bus_message* r) { return item.appendEntryProperties(r, entryId); })
                .then(sd_bus_message_close_container);
    rv = steps.then(sd_bus_message_close_container).result();
    return rv < 0 ? rv : sd_bus_send(nullptr, reply.get(), nullptr);
}

// Must give the same answers as appendEntryProperties, which lists these properties in bulk. A
// separator has only "type", an ordinary entry has "label", "enabled" and "visible", and any other
// combination is an error.
int StatusNotifierItem::Impl::onGetProperty(sd_bus_message* m, void* self, sd_bus_error* error)
{
    const Impl& item = *static_cast<const Impl*>(self);
    int32_t entryId = 0;
    const char* name = nullptr;
    if (const int rv = sd_bus_message_read(m, "is", &entryId, &name); rv < 0)
        return rv;
    const std::string_view property = name;
    // A variant is passed as its content's signature followed by the value, hence "s" before the
    // text.
    if (entryId == menuRootId && property == "children-display")
        return sd_bus_reply_method_return(m, "v", "s", "submenu");
    if (item.isSeparator(entryId) && property == "type")
        return sd_bus_reply_method_return(m, "v", "s", "separator");
    if (item.isMenuEntry(entryId) && !item.isSeparator(entryId) && property == "label")
        return sd_bus_reply_method_return(m, "v", "s", item.menuLabels[entryId - 1].c_str());
    if (item.isMenuEntry(entryId) && !item.isSeparator(entryId) && (property == "enabled" || property == "visible"))
        return sd_bus_reply_method_return(m, "v", "b", 1);
    return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, "No such menu entry property");
}

int StatusNotifierItem::Impl::onEvent(sd_bus_message* m, void* self, sd_bus_error*)
{
    int32_t entryId = 0;
    const char* eventId = nullptr;
    if (const int rv = sd_bus_message_read(m, "is", &entryId, &eventId); rv < 0)
        return rv;
    static_cast<Impl*>(self)->noteClick(entryId, eventId);
    return sd_bus_reply_method_return(m, "");
}

// Handles a batch of events and returns the ids that do not exist. With two entries, events for 0,
// 2 and 7 pass 2 to noteClick, ignore the root and return 7.
int StatusNotifierItem::Impl::onEventGroup(sd_bus_message* m, void* self, sd_bus_error*)
{
    std::vector<int32_t> unknownIds;
    int rv = sd_bus_message_enter_container(m, 'a', "(isvu)");
    // Entering returns a positive value for each further struct, 0 at the end of the array and a
    // negative one on failure, so rv tells the check after the loop how it ended.
    while (rv >= 0 && (rv = sd_bus_message_enter_container(m, 'r', "isvu")) > 0)
    {
        int32_t entryId = 0;
        const char* eventId = nullptr;
        // The event's data and time stamp are not used but must be skipped: sd-bus refuses to
        // leave a container that has unread contents.
        if ((rv = sd_bus_message_read(m, "is", &entryId, &eventId)) < 0 || (rv = sd_bus_message_skip(m, "vu")) < 0 ||
            (rv = sd_bus_message_exit_container(m)) < 0)
            break;
        Impl& item = *static_cast<Impl*>(self);
        // Separators count as known ids here; noteClick drops them.
        if (item.isMenuEntry(entryId))
            item.noteClick(entryId, eventId);
        else if (entryId != menuRootId)
            unknownIds.push_back(entryId);
    }
    if (rv < 0 || (rv = sd_bus_message_exit_container(m)) < 0)
        return rv;
    sd_bus_message* raw = nullptr;
    rv = sd_bus_message_new_method_return(m, &raw);
    const impl::SdBusMessagePtr reply(raw);
    if (rv >= 0)
        rv = sd_bus_message_append_array(reply.get(), 'i', unknownIds.data(), unknownIds.size() * sizeof(int32_t));
    return rv < 0 ? rv : sd_bus_send(nullptr, reply.get(), nullptr);
}

int StatusNotifierItem::Impl::onAboutToShow(sd_bus_message* m, void*, sd_bus_error*)
{
    return sd_bus_reply_method_return(m, "b", 0); // never needs an update
}

// Two empty arrays, each given by its element count 0: no entries need an update, and no ids are
// reported as unknown.
int StatusNotifierItem::Impl::onAboutToShowGroup(sd_bus_message* m, void*, sd_bus_error*)
{
    return sd_bus_reply_method_return(m, "aiai", 0, 0);
}

// The bus announces each change of a name's owner with the old and the new owner. An empty new
// owner means the name is free; a direct handover to another watcher does not count as gone. The
// name itself is not compared, because the match rule lets only the watcher's name through.
int StatusNotifierItem::Impl::onWatcherOwnerChanged(sd_bus_message* m, void* self, sd_bus_error*)
{
    Impl& item = *static_cast<Impl*>(self);
    const char *name = nullptr, *oldOwner = nullptr, *newOwner = nullptr;
    if (sd_bus_message_read(m, "sss", &name, &oldOwner, &newOwner) < 0)
        return 0;
    if (!newOwner || !*newOwner)
        item.watcherGone = true; // a watcher that comes back later finds the window restored, not this item
    return 0;
}

// One host leaving says nothing about others, so this only asks for a check. Several such signals
// read in one onTimer call lead to a single query.
int StatusNotifierItem::Impl::onHostUnregistered(sd_bus_message*, void* self, sd_bus_error*)
{
    static_cast<Impl*>(self)->hostCheckRequested = true;
    return 0;
}

void StatusNotifierItem::Impl::registerWithWatcher()
{
    impl::callSdBusMethod(bus.get(), watcherName, watcherPath, watcherName, "RegisterStatusNotifierItem", "RegisterStatusNotifierItem", "s",
                          busName.c_str());
}

// For signals without arguments from the item's object. They carry no new value: the host reads
// the property again, and onTimer answers. The flush sends the signal now instead of at the next
// timer event.
void StatusNotifierItem::Impl::emitSignal(const char* member)
{
    if (sd_bus_emit_signal(bus.get(), itemPath, itemInterface, member, nullptr) >= 0)
        sd_bus_flush(bus.get());
}

// Reads the bus until it is idle, then acts on what the callbacks noted. Handlers run last, when
// no message is being processed any more.
void StatusNotifierItem::Impl::onTimer()
{
    int rv = 0;
    // A positive result means that something was processed and more may wait, 0 that nothing is
    // pending, and a negative one that the connection has failed. The call does not wait for
    // messages, so the GUI is not held up.
    while ((rv = sd_bus_process(bus.get(), nullptr)) > 0)
        ;
    bool hostGone = rv < 0 || watcherGone; // a lost connection leaves no way to be shown
    // The query is skipped when the answer is already known, since it blocks until the watcher
    // replies.
    if (!hostGone && hostCheckRequested)
        hostGone = !hostRegistered(bus.get());
    watcherGone = hostCheckRequested = false;

    // The requests are taken and cleared before any handler runs. If a handler runs a nested event
    // loop and the timer fires again inside it, the same click is not delivered twice.
    const bool activate = std::exchange(activateRequested, false);
    const int32_t chosen = std::exchange(chosenEntry, 0);
    // A failed connection does not recover, so further timer events would only meet the same
    // error.
    if (rv < 0)
        timer->stop();
    if (activate && handlers.activate)
        handlers.activate();
    // The first entry goes to both handlers: id 1 calls menuEntryChosen and then
    // menuEntryChosenAt(0).
    if (chosen == 1 && handlers.menuEntryChosen)
        handlers.menuEntryChosen();
    // Ids start at 1, places in the list at 0, and separators take up a place: in {"&Restore", "",
    // "&Quit"} a click on Quit has id 3 and reports index 2.
    if (chosen != 0 && handlers.menuEntryChosenAt)
        handlers.menuEntryChosenAt(static_cast<size_t>(chosen - 1));
    // The order of the tests matters: the exchange runs only when the host is gone, and marks it
    // as reported before the handler is called.
    if (hostGone && !std::exchange(hostGoneReported, true) && handlers.hostGone)
        handlers.hostGone();
}

// Uses a connection of its own that lasts for this one question, so it can be asked before any
// item exists.
bool statusNotifierHostAvailable()
{
    try
    {
        const impl::SdBusPtr bus(impl::openSessionBus());
        return hostRegistered(bus.get());
    }
    catch (const SysError&)
    {
        return false;
    }
}

// Wraps the entry in a list of one, so it has id 1 and a click on it reaches menuEntryChosen as
// well as menuEntryChosenAt(0).
StatusNotifierItem::StatusNotifierItem(GuiEventLoop& eventLoop, const std::string& id, const std::wstring& title, const std::wstring& menuEntry,
                                       Handlers handlers) :
    StatusNotifierItem(eventLoop, id, title, std::vector<std::wstring>{menuEntry}, std::move(handlers))
{
}

// A failure in any step throws and leaves no half-registered item: impl_ is already constructed,
// so it is destroyed together with the bus connection it holds.
StatusNotifierItem::StatusNotifierItem(GuiEventLoop& eventLoop, const std::string& id, const std::wstring& title,
                                       const std::vector<std::wstring>& menuEntries, Handlers handlers) :
    impl_(std::make_unique<Impl>(id, title, menuEntries, std::move(handlers)))
{
    static std::atomic<int> itemCount{0};
    Impl& item = *impl_;
    // The process id separates programs and the counter separates items within one: a process with
    // id 4711 gets names ending in "-4711-1" and "-4711-2".
    item.busName = "org.kde.StatusNotifierItem-" + std::to_string(::getpid()) + "-" + std::to_string(++itemCount);
    item.bus.reset(impl::openSessionBus());

    const auto check = [](int rv, std::string_view function) {
        if (rv < 0)
            throw SysError(describeSystemError(function, -rv));
    };
    // The null slot ties the registration to the bus, so it lasts until the connection goes.
    // Objects and matches are set up before the name is claimed, so whoever finds the name also
    // finds the objects.
    check(sd_bus_add_object_vtable(item.bus.get(), nullptr, itemPath, itemInterface, Impl::itemVtable, &item), "sd_bus_add_object_vtable");
    check(sd_bus_add_object_vtable(item.bus.get(), nullptr, menuPath, menuInterface, Impl::menuVtable, &item), "sd_bus_add_object_vtable");
    // The arg0 part limits the signal to the watcher's name. onWatcherOwnerChanged relies on it:
    // without it, any program leaving the bus would look like the loss of the watcher.
    const std::string ownerRule = std::string("type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
                                              "interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='") +
                                  watcherName + "'";
    check(sd_bus_add_match(item.bus.get(), nullptr, ownerRule.c_str(), Impl::onWatcherOwnerChanged, &item), "sd_bus_add_match");
    const std::string hostRule = std::string("type='signal',interface='") + watcherName + "',member='StatusNotifierHostUnregistered'";
    check(sd_bus_add_match(item.bus.get(), nullptr, hostRule.c_str(), Impl::onHostUnregistered, &item), "sd_bus_add_match");
    // With flags 0 the request fails if the name is taken, instead of waiting in a queue for it.
    check(sd_bus_request_name(item.bus.get(), item.busName.c_str(), 0), "sd_bus_request_name");
    // Comes after the matches, so a watcher that leaves right after registration is still noticed,
    // and after the name, which the watcher is given here.
    item.registerWithWatcher();

    // item is a reference, so the lambda refers to the Impl object itself and stays valid after
    // this constructor returns. Queries that arrive before the first timer event wait in the
    // connection until onTimer reads them.
    item.timer = eventLoop.createTimer([&item] { item.onTimer(); });
    item.timer->start(pollingMs);
}

// Defined here because destroying the unique_ptr needs the complete Impl. Its members go in
// reverse order of declaration: the timer first, so that onTimer cannot run on a closed bus.
StatusNotifierItem::~StatusNotifierItem() = default;

void StatusNotifierItem::setIcon(const IconPixmap& icon)
{
    if (icon == impl_->icon)
        return;
    impl_->icon = icon;
    impl_->emitSignal("NewIcon");
}

// Compares the converted labels, so an unchanged menu costs no signal and keeps its revision. A
// changed one replaces the whole list, and the ids are counted anew from 1.
void StatusNotifierItem::setMenuEntries(const std::vector<std::wstring>& menuEntries)
{
    std::vector<std::string> labels = Impl::toMenuLabels(menuEntries);
    if (labels == impl_->menuLabels)
        return;
    impl_->menuLabels = std::move(labels);
    ++impl_->menuRevision;
    // Sent directly because emitSignal serves the item's object and passes no arguments. Naming
    // the root as parent declares the whole menu changed, and the new revision matches what
    // GetLayout will return.
    if (sd_bus_emit_signal(impl_->bus.get(), menuPath, menuInterface, "LayoutUpdated", "ui", impl_->menuRevision, menuRootId) >= 0)
        sd_bus_flush(impl_->bus.get());
}

void StatusNotifierItem::setToolTip(const std::wstring& text)
{
    std::string toolTip = utfConvert<std::string>(text);
    if (toolTip == impl_->toolTip)
        return;
    impl_->toolTip = std::move(toolTip);
    impl_->emitSignal("NewToolTip");
}

// The reference is valid for as long as the item exists.
const std::string& StatusNotifierItem::busName() const
{
    return impl_->busName;
}
}
