// Settings described once: a schema is a table of fields, each naming where a setting lives in the
// element it is given (an attribute, the element's text, a child element, a list of items), the member
// that holds it, its text form and the format from which files hold it. readSettings and writeSettings
// walk the same table, so a setting is written exactly where it is read. Reading never throws: what is
// missing or unconvertible keeps the record's value and is recorded in the binding's log (xml_bind.h),
// which is the list the incomplete-file report of config_file.h shows.
//
//   attribute("Retry", &MainConfiguration::retryCount)             <Errors Retry="2"/>, required
//   element("Notes", &MainConfiguration::notes).since(18)           formats before 18: the value stays
//   nested("Compare", &LocalPairConfig::localCompareSettings, ...)  a std::optional member: written when
//                                                                   set, set and read when present
//   field.optional()                                                absent: not recorded, value kept
#pragma once

#include "base/config/config_file.h"
#include "base/device_parallel_ops.h"
#include "kiv/xml_bind.h"
#include "kiv/xml_file.h"

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace mrq
{
struct SettingsEnvironment;

// What a read needs besides the document: the file's format and what stored values refer to.
struct SettingsReadContext
{
    int formatVersion = std::numeric_limits<int>::max(); // by default a record of this program: every field applies
    const SettingsEnvironment* environment = nullptr; // the global settings: path macros and Meld
    DeviceParallelOps* parallelOps = nullptr; // job files: the "Threads" counts of the folder phrases go here
};

struct SettingsWriteContext
{
    const SettingsEnvironment* environment = nullptr;
    const DeviceParallelOps* parallelOps = nullptr;
};

// A text form: read(text, value, context) -> bool (false: unconvertible, value kept), write(value, text,
// context). PlainText is the form of xml_convert.h and config_file.h.
struct PlainText
{
    template <class T>
    bool read(const std::string& text, T& value, const SettingsReadContext&) const
    {
        using kiv::readText;
        return readText(text, value);
    }
    template <class T>
    void write(const T& value, std::string& text, const SettingsWriteContext&) const
    {
        using kiv::writeText;
        writeText(value, text);
    }
};

template <class Record>
class SettingField
{
public:
    using Reader = std::function<void(const kiv::XmlIn& in, Record& record, const SettingsReadContext& ctx)>;
    using Writer = std::function<void(const kiv::XmlOut& out, const Record& record, const SettingsWriteContext& ctx)>;
    using Condition = std::function<bool(const Record& record)>;

    enum class Place { attribute, child, here }; // in the element given: which part the field is

    SettingField(Place place, std::string name, Reader read, Writer write)
        : place_(place), name_(std::move(name)), read_(std::move(read)), write_(std::move(write)) {}

    // Files hold the field from this format on; an older one leaves the value, or readOlder reads its layout.
    SettingField since(int format, Reader readOlder = {}) && { since_ = format; readOlder_ = std::move(readOlder); return std::move(*this); }
    // The same with the older layout described as a field of its own.
    SettingField since(int format, SettingField older) &&
    {
        return std::move(*this).since(format, [older = std::move(older)](const kiv::XmlIn& in, Record& record, const SettingsReadContext& ctx)
                                      { older.read(in, record, ctx); });
    }
    // Read only when present, an absent one recorded nowhere; written always, or when writtenWhen holds.
    SettingField optional(Condition writtenWhen = {}) && { optional_ = true; writtenWhen_ = std::move(writtenWhen); return std::move(*this); }
    // Read and written only while the record (as far as it is read) meets the condition.
    SettingField when(Condition condition) && { when_ = std::move(condition); return std::move(*this); }

    void read(const kiv::XmlIn& in, Record& record, const SettingsReadContext& ctx) const
    {
        if (when_ && !when_(record))
            return;
        if (ctx.formatVersion < since_)
        {
            if (readOlder_)
                readOlder_(in, record, ctx);
        }
        else if (!optional_ || isPresent(in))
            read_(in, record, ctx);
    }

    void write(const kiv::XmlOut& out, const Record& record, const SettingsWriteContext& ctx) const
    {
        if ((!when_ || when_(record)) && (!writtenWhen_ || writtenWhen_(record)))
            write_(out, record, ctx);
    }

private:
    bool isPresent(const kiv::XmlIn& in) const
    {
        const kiv::XmlElement* element = in.get();
        if (!element || place_ == Place::here)
            return element != nullptr;
        return place_ == Place::attribute ? element->getAttribute(name_) != nullptr : element->getChild(name_) != nullptr;
    }

    Place place_;
    std::string name_;
    Reader read_;
    Writer write_;
    int since_ = 0;
    Reader readOlder_;
    bool optional_ = false;
    Condition writtenWhen_;
    Condition when_;
};

// The fields of one element in file order: attributes in the order written, children likewise.
template <class Record>
using SettingsSchema = std::vector<SettingField<Record>>;

template <class Record>
void readSettings(const SettingsSchema<Record>& schema, const kiv::XmlIn& in, Record& record, const SettingsReadContext& ctx)
{
    for (const SettingField<Record>& field : schema)
        field.read(in, record, ctx);
}

template <class Record>
void writeSettings(const SettingsSchema<Record>& schema, const kiv::XmlOut& out, const Record& record, const SettingsWriteContext& ctx)
{
    for (const SettingField<Record>& field : schema)
        field.write(out, record, ctx);
}

// A member of a member: at(&GlobalConfig::mainDlg, &MainDialogSettings::folderPairsMax) is a value of
// GlobalConfig, so that fields of several records can share one element.
template <class Record, class Middle, class T>
struct MemberPath
{
    Middle Record::* outer;
    T Middle::* inner;

    T& operator()(Record& record) const { return record.*outer.*inner; }
    const T& operator()(const Record& record) const { return record.*outer.*inner; }
};

template <class Record, class Middle, class T>
MemberPath<Record, Middle, T> at(Middle Record::* outer, T Middle::* inner)
{
    return {outer, inner};
}

namespace impl
{
// What a member pointer or a MemberPath is a value of, and the value's type.
template <class T, class Record>
Record recordOf(T Record::*);
template <class Record, class Middle, class T>
Record recordOf(MemberPath<Record, Middle, T>);
template <class Accessor>
using RecordOf = decltype(recordOf(std::declval<Accessor>()));
template <class Accessor>
using ValueOf = std::remove_cvref_t<std::invoke_result_t<Accessor, RecordOf<Accessor>&>>;

template <class T>
inline constexpr bool isOptional = false;
template <class T>
inline constexpr bool isOptional<std::optional<T>> = true;

template <class Codec, class T>
std::string writtenText(const Codec& codec, const T& value, const SettingsWriteContext& ctx)
{
    std::string text;
    codec.write(value, text, ctx);
    return text;
}
}

// An attribute of the element given; required unless made optional.
template <class Accessor, class Codec = PlainText>
SettingField<impl::RecordOf<Accessor>> attribute(std::string name, Accessor member, Codec codec = {})
{
    using Record = impl::RecordOf<Accessor>;
    return {SettingField<Record>::Place::attribute, name,
            [=](const kiv::XmlIn& in, Record& record, const SettingsReadContext& ctx)
            { in.readAttributeWith(name, [&](const std::string& text) { return codec.read(text, std::invoke(member, record), ctx); }); },
            [=](const kiv::XmlOut& out, const Record& record, const SettingsWriteContext& ctx)
            { out.ref().setAttributeText(name, impl::writtenText(codec, std::invoke(member, record), ctx)); }};
}

// The text of the element given.
template <class Accessor, class Codec = PlainText>
SettingField<impl::RecordOf<Accessor>> value(Accessor member, Codec codec = {})
{
    using Record = impl::RecordOf<Accessor>;
    return {SettingField<Record>::Place::here, {},
            [=](const kiv::XmlIn& in, Record& record, const SettingsReadContext& ctx)
            { in.readValueWith([&](const std::string& text) { return codec.read(text, std::invoke(member, record), ctx); }); },
            [=](const kiv::XmlOut& out, const Record& record, const SettingsWriteContext& ctx)
            { out.ref().setValue(impl::writtenText(codec, std::invoke(member, record), ctx)); }};
}

// A child element holding fields of the same record.
template <class Record>
SettingField<Record> child(std::string name, SettingsSchema<Record> schema)
{
    const auto fields = std::make_shared<const SettingsSchema<Record>>(std::move(schema));
    return {SettingField<Record>::Place::child, name,
            [=](const kiv::XmlIn& in, Record& record, const SettingsReadContext& ctx) { readSettings(*fields, in.child(name), record, ctx); },
            [=](const kiv::XmlOut& out, const Record& record, const SettingsWriteContext& ctx)
            { writeSettings(*fields, out.child(name), record, ctx); }};
}

template <class Record, class... More>
SettingField<Record> child(std::string name, SettingField<Record> first, More... more)
{
    return child(std::move(name), SettingsSchema<Record>{std::move(first), std::move(more)...});
}

// A child element holding only the setting as its text.
template <class Accessor, class Codec = PlainText>
SettingField<impl::RecordOf<Accessor>> element(std::string name, Accessor member, Codec codec = {})
{
    return child(std::move(name), value(member, codec));
}

// The fields of a member record on the element given; a std::optional member is set before it is read.
template <class Accessor, class Inner>
SettingField<impl::RecordOf<Accessor>> embed(Accessor member, const SettingsSchema<Inner>& schema)
{
    using Record = impl::RecordOf<Accessor>;
    const auto fields = std::make_shared<const SettingsSchema<Inner>>(schema);
    return {SettingField<Record>::Place::here, {},
            [=](const kiv::XmlIn& in, Record& record, const SettingsReadContext& ctx)
            {
                if constexpr (impl::isOptional<impl::ValueOf<Accessor>>)
                    readSettings(*fields, in, std::invoke(member, record).emplace(), ctx);
                else
                    readSettings(*fields, in, std::invoke(member, record), ctx);
            },
            [=](const kiv::XmlOut& out, const Record& record, const SettingsWriteContext& ctx)
            {
                if constexpr (impl::isOptional<impl::ValueOf<Accessor>>)
                    writeSettings(*fields, out, *std::invoke(member, record), ctx);
                else
                    writeSettings(*fields, out, std::invoke(member, record), ctx);
            }};
}

// A child element holding the fields of a member record; a std::optional member makes it optional,
// written when the member holds a value.
template <class Accessor, class Inner>
SettingField<impl::RecordOf<Accessor>> nested(std::string name, Accessor member, const SettingsSchema<Inner>& schema)
{
    SettingField<impl::RecordOf<Accessor>> field = child(std::move(name), embed(member, schema));
    if constexpr (impl::isOptional<impl::ValueOf<Accessor>>)
        return std::move(field).optional([=](const impl::RecordOf<Accessor>& record) { return std::invoke(member, record).has_value(); });
    else
        return field;
}

// A list of values as the children of the element given, one "Item" each, in order; reading takes every
// child whatever its name, and an item that does not convert is recorded and left out.
template <class Accessor, class Codec = PlainText>
SettingField<impl::RecordOf<Accessor>> items(Accessor member, Codec codec = {})
{
    using Record = impl::RecordOf<Accessor>;
    return {SettingField<Record>::Place::here, {},
            [=](const kiv::XmlIn& in, Record& record, const SettingsReadContext& ctx)
            {
                auto& values = std::invoke(member, record);
                if (in.get())
                    values.clear();
                in.readEachValue([&](const std::string& text)
                { return codec.read(text, values.emplace_back(), ctx) || (values.pop_back(), false); });
            },
            [=](const kiv::XmlOut& out, const Record& record, const SettingsWriteContext& ctx)
            {
                for (const auto& item : std::invoke(member, record))
                    out.addChild("Item").ref().setValue(impl::writtenText(codec, item, ctx));
            }};
}

// What a list of records does with an item that cannot be read whole.
enum class UnreadableItem
{
    keepAndReport, // the item is kept with the values it has; every failure is recorded
    dropAndReportList, // the item is left out; the list element is recorded, once
};

// The children of the element given as records, whatever their names, in file order: clear() once the
// list is found, then add(item, index among the items kept, item binding). The list element must be
// present and hold no text of its own, otherwise it is recorded and nothing is read. False when the
// list was recorded or an item left out.
template <class Item, class Clear, class Add>
bool readRecordItems(const kiv::XmlIn& in, const SettingsSchema<Item>& itemSchema, UnreadableItem unreadable, const SettingsReadContext& ctx,
                     Clear clear, Add add)
{
    if (!in.get() || !in.get()->getValue().empty())
    {
        in.logFailedElement(in.path());
        return false;
    }
    clear();
    size_t kept = 0;
    bool allRead = true;
    in.readList([&](const kiv::XmlIn& itemIn)
    {
        Item item;
        const kiv::XmlIn itemLog = unreadable == UnreadableItem::keepAndReport ? itemIn : itemIn.withOwnLog();
        readSettings(itemSchema, itemLog, item, ctx);
        if (unreadable == UnreadableItem::dropAndReportList && !itemLog.failedElements().empty())
            allRead = false;
        else
            add(std::move(item), kept++, itemIn);
    });
    if (!allRead)
        in.logFailedElement(in.path());
    return allRead;
}

// readRecordItems into a list that takes the items kept, in order.
template <class Item>
bool readRecordList(const kiv::XmlIn& in, const SettingsSchema<Item>& itemSchema, UnreadableItem unreadable, const SettingsReadContext& ctx,
                    std::vector<Item>& list)
{
    return readRecordItems(in, itemSchema, unreadable, ctx, [&] { list.clear(); },
                           [&](Item&& item, size_t, const kiv::XmlIn&) { list.push_back(std::move(item)); });
}

template <class Item, class Range>
void writeRecordItems(const kiv::XmlOut& out, std::string_view itemName, const SettingsSchema<Item>& itemSchema, const Range& items,
                      const SettingsWriteContext& ctx)
{
    for (const Item& item : items)
        writeSettings(itemSchema, out.addChild(itemName), item, ctx);
}

// A std::vector member as a list of records on the element given, each item an element itemName.
template <class Accessor, class Item>
SettingField<impl::RecordOf<Accessor>> records(std::string itemName, Accessor member, const SettingsSchema<Item>& itemSchema,
                                               UnreadableItem unreadable = UnreadableItem::keepAndReport)
{
    using Record = impl::RecordOf<Accessor>;
    const auto fields = std::make_shared<const SettingsSchema<Item>>(itemSchema);
    return {SettingField<Record>::Place::here, {},
            [=](const kiv::XmlIn& in, Record& record, const SettingsReadContext& ctx)
            { readRecordList(in, *fields, unreadable, ctx, std::invoke(member, record)); },
            [=](const kiv::XmlOut& out, const Record& record, const SettingsWriteContext& ctx)
            { writeRecordItems(out, itemName, *fields, std::invoke(member, record), ctx); }};
}

// A setting of its own shape, read and written by the pair of functions given side by side.
template <class Record>
SettingField<Record> custom(typename SettingField<Record>::Reader read, typename SettingField<Record>::Writer write)
{
    return {SettingField<Record>::Place::here, {}, std::move(read), std::move(write)};
}

// What files before a format held in a layout of their own: readOlder runs for them, nothing is written.
template <class Record>
SettingField<Record> olderFormats(int format, typename SettingField<Record>::Reader readOlder)
{
    return custom<Record>([](const kiv::XmlIn&, Record&, const SettingsReadContext&) {},
                          [](const kiv::XmlOut&, const Record&, const SettingsWriteContext&) {})
        .since(format, std::move(readOlder));
}

template <class Config>
struct ConfigReadResult
{
    Config config;
    std::wstring warning; // empty: the file was read completely
    bool incomplete = false; // the warning names settings that kept their default, not just a failed rewrite
};

// A whole settings file in the common frame (config_file.h): the root's XmlType and XmlFormat, then the
// elements below it by the schema. Reading starts from `defaults`, with the context contextOf gives for
// the record being read; a file of an older format read completely is rewritten by rewrite(record).
template <class Config>
struct SettingsFile
{
    std::string_view type;
    int format;
    const SettingsSchema<Config>& (*schema)();

    ConfigReadResult<Config> read(const kiv::XmlDoc& doc, const PathString& filePath, Config defaults,
                                  const std::function<SettingsReadContext(Config&)>& contextOf,
                                  const std::function<void(const Config&)>& rewrite) const
    {
        checkXmlType(doc, type, filePath);
        ConfigReadResult<Config> result{std::move(defaults), {}};
        SettingsReadContext ctx = contextOf(result.config);
        const ConfigReadWarning warning = readConfigContent(doc, filePath, format, [&](const kiv::XmlIn& in, int formatVersion)
        {
            ctx.formatVersion = formatVersion;
            readSettings(schema(), in, result.config, ctx);
        }, [&] { rewrite(result.config); });
        result.warning = warning.text;
        result.incomplete = warning.incomplete;
        return result;
    }

    void write(const Config& config, const SettingsWriteContext& ctx, const PathString& filePath, mode_t newFileMode) const
    {
        kiv::XmlDoc doc = makeConfigDoc(type, format);
        writeSettings(schema(), kiv::XmlOut(doc), config, ctx);
        kiv::saveXml(doc, filePath, newFileMode);
    }
};
}
