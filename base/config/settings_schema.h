// Settings described once: a schema is a table of fields, each naming where a setting lives in the
// element it is read from and written to (an attribute, the element's text, a child element, a list of
// items), the member that holds it, its text form and the format from which files hold it. readSettings
// and writeSettings walk the same table, so a setting is written exactly where it is read. Reading never
// throws: what is missing or unconvertible keeps the record's value and is recorded in the binding's
// log (kiv/xml_bind.h), the list the incomplete-file report of config_file.h shows.
//
//   attribute("Retry", &MainConfiguration::retryCount)             <Errors Retry="2"/>, required
//   element("Notes", &MainConfiguration::notes).since(18)           formats before 18: the default stays
//   nested("Compare", &LocalPairConfig::localCompareSettings, ...)  a std::optional member: written when
//                                                                   set, read (and set) when present
//   field.optional()                                                absent: not recorded, value kept
#pragma once

#include "base/config/config_file.h"
#include "base/device_parallel_ops.h"
#include "kiv/xml_bind.h"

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
    DeviceParallelOps* parallelOps = nullptr; // job files: the "Threads" counts of the folder phrases
};

struct SettingsWriteContext
{
    const SettingsEnvironment* environment = nullptr;
    const DeviceParallelOps* parallelOps = nullptr;
};

// The text form of a value: read(text, value, context) -> bool (false: unconvertible, the value kept)
// and write(value, text, context). PlainText is the form of xml_convert.h and config_file.h.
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

    // Where the field sits in the element it is given: an attribute, a child element or the element itself.
    enum class Place
    {
        attribute,
        child,
        here,
    };

    SettingField(Place place, std::string name, Reader read, Writer write)
        : place_(place), name_(std::move(name)), read_(std::move(read)), write_(std::move(write)) {}

    // Files hold the field from this format on; an older one leaves the value, or readOlder reads its layout.
    SettingField since(int format, Reader readOlder = {}) &&
    {
        since_ = format;
        readOlder_ = std::move(readOlder);
        return std::move(*this);
    }
    // Read only when present, an absent one recorded nowhere; written always, or when writtenWhen holds.
    SettingField optional(Condition writtenWhen = {}) &&
    {
        optional_ = true;
        writtenWhen_ = std::move(writtenWhen);
        return std::move(*this);
    }
    // Read and written only while the record (as far as read) meets the condition.
    SettingField when(Condition condition) &&
    {
        when_ = std::move(condition);
        return std::move(*this);
    }

    void read(const kiv::XmlIn& in, Record& record, const SettingsReadContext& ctx) const
    {
        if (when_ && !when_(record))
            return;
        if (ctx.formatVersion < since_)
        {
            if (readOlder_)
                readOlder_(in, record, ctx);
            return;
        }
        if (optional_ && !isPresent(in))
            return;
        read_(in, record, ctx);
    }

    void write(const kiv::XmlOut& out, const Record& record, const SettingsWriteContext& ctx) const
    {
        if ((when_ && !when_(record)) || (writtenWhen_ && !writtenWhen_(record)))
            return;
        write_(out, record, ctx);
    }

private:
    bool isPresent(const kiv::XmlIn& in) const
    {
        switch (place_)
        {
            case Place::attribute:
                return in.hasAttribute(name_);
            case Place::child:
                return in.child(name_).get() != nullptr;
            case Place::here:
                break;
        }
        return in.get() != nullptr;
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

namespace impl
{
template <class Accessor>
struct AccessorTraits;

template <class T, class Record>
struct AccessorTraits<T Record::*>
{
    using RecordType = Record;
    using ValueType = T;
};

template <class Accessor>
using RecordOf = typename AccessorTraits<Accessor>::RecordType;
template <class Accessor>
using ValueOf = typename AccessorTraits<Accessor>::ValueType;

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
}

// A member of a member: at(&GlobalConfig::mainDlg, &MainDialogSettings::folderPairsMax) names a value
// of GlobalConfig, so that fields of several records can share one element.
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
template <class Record, class Middle, class T>
struct AccessorTraits<MemberPath<Record, Middle, T>>
{
    using RecordType = Record;
    using ValueType = T;
};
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
            {
                std::string text;
                codec.write(std::invoke(member, record), text, ctx);
                out.ref().setAttributeText(name, std::move(text));
            }};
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
            {
                std::string text;
                codec.write(std::invoke(member, record), text, ctx);
                out.ref().setValue(std::move(text));
            }};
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

// The fields of a member record on the element given.
template <class Accessor, class Inner = impl::ValueOf<Accessor>>
SettingField<impl::RecordOf<Accessor>> embed(Accessor member, const SettingsSchema<Inner>& schema)
{
    using Record = impl::RecordOf<Accessor>;
    const auto fields = std::make_shared<const SettingsSchema<Inner>>(schema);
    return {SettingField<Record>::Place::here, {},
            [=](const kiv::XmlIn& in, Record& record, const SettingsReadContext& ctx) { readSettings(*fields, in, std::invoke(member, record), ctx); },
            [=](const kiv::XmlOut& out, const Record& record, const SettingsWriteContext& ctx)
            { writeSettings(*fields, out, std::invoke(member, record), ctx); }};
}

// A child element holding the fields of a member record. A std::optional member makes it optional: set
// and read when the element is present, written when the member holds a value.
template <class Accessor, class Inner>
SettingField<impl::RecordOf<Accessor>> nested(std::string name, Accessor member, const SettingsSchema<Inner>& schema)
{
    using Record = impl::RecordOf<Accessor>;
    const auto fields = std::make_shared<const SettingsSchema<Inner>>(schema);
    if constexpr (impl::IsOptional<impl::ValueOf<Accessor>>::value)
        return SettingField<Record>(SettingField<Record>::Place::child, name,
                                    [=](const kiv::XmlIn& in, Record& record, const SettingsReadContext& ctx)
                                    { readSettings(*fields, in.child(name), std::invoke(member, record).emplace(), ctx); },
                                    [=](const kiv::XmlOut& out, const Record& record, const SettingsWriteContext& ctx)
                                    { writeSettings(*fields, out.child(name), *std::invoke(member, record), ctx); })
            .optional([=](const Record& record) { return std::invoke(member, record).has_value(); });
    else
        return {SettingField<Record>::Place::child, name,
                [=](const kiv::XmlIn& in, Record& record, const SettingsReadContext& ctx)
                { readSettings(*fields, in.child(name), std::invoke(member, record), ctx); },
                [=](const kiv::XmlOut& out, const Record& record, const SettingsWriteContext& ctx)
                { writeSettings(*fields, out.child(name), std::invoke(member, record), ctx); }};
}

// A list of values as the children of the element given, one "Item" each, written in order; reading
// takes every child whatever its name, and an item that does not convert is recorded and left out.
template <class Accessor, class Codec = PlainText>
SettingField<impl::RecordOf<Accessor>> items(Accessor member, Codec codec = {})
{
    using Record = impl::RecordOf<Accessor>;
    return {SettingField<Record>::Place::here, {},
            [=](const kiv::XmlIn& in, Record& record, const SettingsReadContext& ctx)
            {
                if (!in.get())
                {
                    in.logFailedElement(in.path());
                    return;
                }
                auto& values = std::invoke(member, record);
                values.clear();
                in.readEachValue([&](const std::string& text)
                {
                    if (codec.read(text, values.emplace_back(), ctx))
                        return true;
                    values.pop_back();
                    return false;
                });
            },
            [=](const kiv::XmlOut& out, const Record& record, const SettingsWriteContext& ctx)
            {
                for (const auto& item : std::invoke(member, record))
                {
                    std::string text;
                    codec.write(item, text, ctx);
                    out.addChild("Item").ref().setValue(std::move(text));
                }
            }};
}

// What a list of records must do when one of its items cannot be read whole.
enum class UnreadableItem
{
    keepAndReport, // the item is kept with the values it has; every failure is recorded
    dropAndReportList, // the item is left out; the list element is recorded, once
};

// The children of the element given as records, whatever their names, in file order: clear() once the
// list is found, then add(item, index of the item among those kept, item binding). The list element
// must be present and hold no text of its own, otherwise it is recorded and nothing is read. False
// when the list was recorded or an item left out.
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
        if (unreadable == UnreadableItem::keepAndReport)
            readSettings(itemSchema, itemIn, item, ctx);
        else if (const kiv::XmlIn ownLog = itemIn.withOwnLog(); readSettings(itemSchema, ownLog, item, ctx), !ownLog.failedElements().empty())
        {
            allRead = false;
            return;
        }
        add(std::move(item), kept++, itemIn);
    });
    if (!allRead)
        in.logFailedElement(in.path());
    return allRead;
}

template <class Item, class Range>
void writeRecordItems(const kiv::XmlOut& out, std::string_view itemName, const SettingsSchema<Item>& itemSchema, const Range& items,
                      const SettingsWriteContext& ctx)
{
    for (const Item& item : items)
        writeSettings(itemSchema, out.addChild(itemName), item, ctx);
}

// How a record holds a list of records that is no plain vector: each(record, visit(item)) for writing;
// clear(record) and add(record, item, index, item binding, context) for reading (readRecordItems).
template <class Record, class Item>
struct RecordListAccess
{
    std::function<void(const Record&, const std::function<void(const Item&)>&)> each;
    std::function<void(Record&)> clear;
    std::function<void(Record&, Item&&, size_t, const kiv::XmlIn&, const SettingsReadContext&)> add;
};

// A list of records as the children of the element given, each written as an element itemName.
template <class Record, class Item>
SettingField<Record> recordList(std::string itemName, RecordListAccess<Record, Item> access, const SettingsSchema<Item>& itemSchema,
                                UnreadableItem unreadable = UnreadableItem::keepAndReport)
{
    const auto fields = std::make_shared<const SettingsSchema<Item>>(itemSchema);
    return {SettingField<Record>::Place::here, {},
            [=](const kiv::XmlIn& in, Record& record, const SettingsReadContext& ctx)
            {
                readRecordItems(in, *fields, unreadable, ctx, [&] { access.clear(record); },
                                [&](Item&& item, size_t index, const kiv::XmlIn& itemIn) { access.add(record, std::move(item), index, itemIn, ctx); });
            },
            [=](const kiv::XmlOut& out, const Record& record, const SettingsWriteContext& ctx)
            { access.each(record, [&](const Item& item) { writeSettings(*fields, out.addChild(itemName), item, ctx); }); }};
}

// The same for a std::vector member.
template <class Accessor, class Item>
SettingField<impl::RecordOf<Accessor>> records(std::string itemName, Accessor member, const SettingsSchema<Item>& itemSchema,
                                               UnreadableItem unreadable = UnreadableItem::keepAndReport)
{
    using Record = impl::RecordOf<Accessor>;
    const auto fields = std::make_shared<const SettingsSchema<Item>>(itemSchema);
    return {SettingField<Record>::Place::here, {},
            [=](const kiv::XmlIn& in, Record& record, const SettingsReadContext& ctx)
            {
                std::vector<Item>& items = std::invoke(member, record);
                readRecordItems(in, *fields, unreadable, ctx, [&] { items.clear(); },
                                [&](Item&& item, size_t, const kiv::XmlIn&) { items.push_back(std::move(item)); });
            },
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

// A write condition: the member differs from its type's default value.
template <class Accessor>
std::function<bool(const impl::RecordOf<Accessor>&)> differsFromDefault(Accessor member)
{
    return [=](const impl::RecordOf<Accessor>& record) { return std::invoke(member, record) != impl::ValueOf<Accessor>{}; };
}
}
