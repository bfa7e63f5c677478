// ctest-labels: gui
#include "ui/grids/file_grid.h"

#include "base/config/dpi_layout.h"
#include "base/sync_operation.h"
#include "ui/view/grid_column_attributes.h"
#include "ui/view/item_kind.h"
#include "ui/view/tests/file_view_testutil.h"
#include "ui/widgets/grid_search.h"
#include "ui/widgets/tests/grid_search_testutil.h"
#include "wx+/color_theme.h"
#include "wx+/color_tools.h"
#include "wx+/grid_render.h"
#include "wx+/grid_text.h"
#include "wx+/image_resources.h"
#include "wx+/tooltip.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include "kiv/dpi_scale.h"
#include "kiv/format_unit.h"
#include "kiv/utf.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/tooltip.h>
#include <wx/uiaction.h>

using namespace mrq;
using namespace mrq::test;

namespace
{
// The grid has one column type for grids of different kinds, so the enum value is carried over by
// its number alone. The result only means something to the data source of a side grid; use
// center() for the middle one.
constexpr kiv::ColumnType rim(ColumnTypeRim c)
{
    return static_cast<kiv::ColumnType>(c);
}

constexpr kiv::ColumnType center(ColumnTypeCenter c)
{
    return static_cast<kiv::ColumnType>(c);
}

// Three file grids side by side in a frame, with the two events of the middle grid recorded.
class FileGrids : public testing::Test
{
protected:
    // Runs init first, as it gives the grids their data sources and its own column setup, which
    // the sizes and columns set below then replace. A failed ASSERT here makes gtest skip the
    // test's body but still call TearDown.
    void SetUp() override
    {
        kiv::ensureSysColorsHook();
        // The raw pointers own nothing: the frame deletes its panel, and the panel deletes the
        // three grids. They are valid until TearDown has destroyed the frame.
        frame_ = new wxFrame(nullptr, wxID_ANY, L"file grids", wxPoint(0, 0), wxSize(900, 400));
        auto* panel = new wxPanel(frame_);
        left_ = new kiv::Grid(panel);
        middle_ = new kiv::Grid(panel);
        right_ = new kiv::Grid(panel);
        filegrid::init(*left_, *middle_, *right_);
        // The grids stand edge to edge: 0 to 380, 380 to 500 and 500 to 880, inside the 900 wide
        // frame. The three middle columns, 20 + 40 + 60, fill the 120 pixels exactly, so a test
        // can work out which column lies under an x position.
        left_->SetSize(0, 0, 380, 300);
        middle_->SetSize(380, 0, 120, 300);
        right_->SetSize(500, 0, 380, 300);
        // without the image archive the middle columns would be 0 wide
        middle_->setColumnConfig({{center(ColumnTypeCenter::checkbox), 20, 0, true},
                                  {center(ColumnTypeCenter::category), 40, 0, true},
                                  {center(ColumnTypeCenter::action), 60, 0, true}});
        // Path is the stretched column. Its offset of -100 takes back the 60 and 40 of the two
        // fixed columns that are shown. The date column is configured but hidden, so tests can
        // read its cells directly while a search over the shown columns passes it by.
        for (kiv::Grid* grid : {left_, right_})
            grid->setColumnConfig({{rim(ColumnTypeRim::path), -100, 1, true}, {rim(ColumnTypeRim::size), 60, 0, true},
                                   {rim(ColumnTypeRim::date), 40, 0, false}, {rim(ColumnTypeRim::extension), 40, 0, true}});
        // The handlers copy the events into the fixture's lists, so a test can count them and look
        // at their rows after the handler has returned. They capture this, so the grids must not
        // outlive the fixture.
        middle_->Bind(EVENT_GRID_CHECK_ROWS, [this](CheckRowsEvent& e) { checks_.push_back(e); });
        middle_->Bind(EVENT_GRID_SYNC_DIRECTION, [this](SyncDirectionEvent& e) { directions_.push_back(e); });
        frame_->Show();
        ASSERT_TRUE(kiv::test::waitUntilShown(*right_));
    }

    // Destroy() on a top-level window only queues it for deletion. Pumping the events lets that
    // happen here, while the fixture that the bound handlers point to still exists, and keeps the
    // windows of one test out of the next.
    void TearDown() override
    {
        frame_->Destroy();
        kiv::pumpEventsFor(std::chrono::milliseconds(0));
    }

    // Replaces the tree and puts all its items on view. The order matters: addMore has to extend
    // the tree before setData hands it over, and updateView then fills the rows through a filter
    // that accepts everything. Calling it again in a test swaps the rows under the same grids, and
    // an empty list leaves no rows.
    void show(const std::vector<TreeItem>& items, const std::function<void(BaseFolderPair&)>& addMore = nullptr)
    {
        tree_ = makeTree(items);
        if (addMore)
            addMore(*tree_.base);
        filegrid::setData(*middle_, FolderComparison{tree_.base});
        filegrid::getDataView(*middle_).updateView([](const FileSystemObject&) { return true; });
        for (kiv::Grid* grid : {left_, middle_, right_})
            grid->Refresh();
    }

    // These casts are unchecked and hold as long as the grids keep the data sources that
    // filegrid::init installed. A test that gave one of them another source could no longer use
    // these accessors.
    GridDataLeft& leftData() { return static_cast<GridDataLeft&>(*left_->getDataSource()); }
    GridDataRight& rightData() { return static_cast<GridDataRight&>(*right_->getDataSource()); }
    GridDataCenter& centerData() { return static_cast<GridDataCenter&>(*middle_->getDataSource()); }

    // A press in the middle grid on the row's area, then the grid's report of the selection it made.
    void dragInMiddle(size_t rowFirst, size_t rowLast, size_t pressedRow, kiv::HoverArea area)
    {
        // The select event carries the press that began it; the middle grid takes the area from
        // there to tell a checkbox drag from a direction drag. Rows are half open: rowFirst 3 and
        // rowLast 8 mean rows 3 to 7. The pressed row is passed separately because the new state
        // depends on it.
        kiv::GridClickEvent press(kiv::GRID_EVT_MOUSE_LEFT_DOWN, static_cast<int64_t>(pressedRow), area, wxPoint(1, 1));
        middle_->GetEventHandler()->ProcessEvent(press);
        kiv::GridSelectEvent select(rowFirst, rowLast, true, press);
        middle_->GetEventHandler()->ProcessEvent(select);
    }

    // Asks the data source directly, without a pointer or a paint. x counts from the left edge of
    // the cell and width is the cell's own, so the result doesn't depend on where the column
    // stands in the grid.
    kiv::HoverArea hoverInMiddle(size_t row, ColumnTypeCenter column, int x, int width)
    {
        wxClientDC dc(middle_);
        return centerData().getMouseHover(dc, row, center(column), x, width);
    }

    wxFrame* frame_ = nullptr;
    kiv::Grid* left_ = nullptr;
    kiv::Grid* middle_ = nullptr;
    kiv::Grid* right_ = nullptr;
    Tree tree_;
    std::vector<CheckRowsEvent> checks_;
    std::vector<SyncDirectionEvent> directions_;
};

// A data source that filegrid::init did not make, with just enough to fill a grid of three rows.
// It lets a test hand filegrid's functions a grid that has data but isn't one of theirs.
class ForeignData : public kiv::GridData
{
public:
    size_t getRowCount() const override { return 3; }
    std::wstring getValue(size_t, kiv::ColumnType) const override { return L"x"; }
    std::wstring getColumnLabel(kiv::ColumnType) const override { return L"x"; }
};
}

TEST_F(FileGrids, beforeDataTheGridsAreEmptyAndAForeignGridIsRefused)
{
    EXPECT_EQ(filegrid::getDataView(*middle_).rowsOnView(), 0u);
    for (kiv::Grid* grid : {left_, middle_, right_})
        EXPECT_EQ(grid->getRowCount(), 0u);

    // On the stack although the frame is its parent: it is destroyed when the test returns, before
    // TearDown destroys the frame, and takes itself out of the frame's children as it goes.
    kiv::Grid plain(frame_);
    auto foreign = std::make_shared<ForeignData>();
    plain.setDataSource(foreign);
    // Two lambdas have two different types, so both are wrapped in std::function to share one
    // loop. ADD_FAILURE is reached only when the call returns normally; a std::runtime_error goes
    // to the checks of its text below.
    for (const auto& call : {std::function<void()>([&] { filegrid::getDataView(plain); }),
                             std::function<void()>([&] { filegrid::setData(plain, FolderComparison{}); })})
        try
        {
            call();
            ADD_FAILURE() << "no error";
        }
        catch (const std::runtime_error& e)
        {
            // rfind with position 0 can match only at the very start, so this tests for a prefix.
            // The second check wants the message to name the source file and a line after it.
            EXPECT_EQ(std::string(e.what()).rfind("filegrid was not initialized! ", 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find("file_grid.cpp:"), std::string::npos) << e.what();
        }
    EXPECT_EQ(plain.getDataSource(), foreign); // nothing changed
}

// The large size is requested on purpose: with file icons off it must have no effect, and the
// icons stay at 16 pixels.
TEST_F(FileGrids, fileIconsOffGiveNoBufferAndSixteenPixelIcons)
{
    filegrid::setupIcons(*left_, *middle_, *right_, false, IconSize::large);
    IconManager& icons = leftData().getIconManager();
    EXPECT_FALSE(icons.hasIconBuffer());
    EXPECT_EQ(icons.getIconUpdater(), nullptr);
    EXPECT_EQ(icons.getIconPixelSize(), 16); // the test display's scale is 1
    // The row is as high as the taller of text and icon, plus one pixel. A font 18 pixels high
    // gives 19, one of 13 pixels gives 17 because the icon is then the taller. All three grids
    // must agree, or their rows would no longer line up.
    const int expectedRow = std::max(left_->getCellArea().GetCharHeight(), 16) + 1;
    for (kiv::Grid* grid : {left_, middle_, right_})
        EXPECT_EQ(grid->getRowHeight(), expectedRow);
}

TEST_F(FileGrids, withFileIconsTheIconTimerRunsWhileIconsAreMissingAndThenStops)
{
    filegrid::setupIcons(*left_, *middle_, *right_, true, IconSize::small);
    IconManager& icons = leftData().getIconManager();
    ASSERT_TRUE(icons.hasIconBuffer());
    ASSERT_TRUE(icons.getIconUpdater());
    EXPECT_FALSE(icons.getIconUpdater()->isRunning()); // not before something is drawn
    filegrid::setItemPathForm(*left_, ItemPathFormat::itemName);
    show({{'f', "a.txt"}, {'f', "b.exe"}, {'f', "c.png"}});
    {
        // Draws one cell into a bitmap, so the test doesn't depend on when the window is painted.
        // The DC is declared after the bitmap and therefore destroyed first, which releases the
        // bitmap before it goes.
        wxBitmap bitmap(200, 20);
        wxMemoryDC dc(bitmap);
        leftData().renderCell(dc, wxRect(0, 0, 200, 20), 1, rim(ColumnTypeRim::path), true, false, kiv::HoverArea::none);
    }
    EXPECT_TRUE(icons.getIconUpdater()->isRunning()); // drawing an icon starts the timer
    // Pumping is needed for the timer to fire at all. It has to stop by itself once no icon is
    // missing; if it went on running, the wait would give up and return false.
    EXPECT_TRUE(kiv::pumpEventsUntil([&] { return !icons.getIconUpdater()->isRunning(); }));
}

TEST_F(FileGrids, sideColumnsShowTheItemAsItExistsOnTheirSide)
{
    show({{'f', "only-left.txt", 'L', 1234, 0}, {'f', "archive.tar.gz"}, {'f', ".hidden"}, {'f', "noext"}, {'f', "trailing."},
          {'l', "link"}, {'d', "Folder"}});
    const FileView& view = filegrid::getDataView(*middle_);
    // Looks the row up by path, so the checks don't depend on how the view orders its items. The
    // cast assumes that the item is on view: a result of -1 would become a huge row number.
    auto rowOf = [&](const std::string& path) { return static_cast<size_t>(view.getRowOfObject(&tree_[path])); };

    // a left-only file: nothing on the right, its tooltip says so
    const size_t leftOnly = rowOf("only-left.txt");
    // The hidden date column is asked too: getValue answers for a column whether or not it is
    // shown. The left side of the same row does have its size, so the emptiness belongs to the
    // side and not to the row.
    for (ColumnTypeRim c : {ColumnTypeRim::path, ColumnTypeRim::size, ColumnTypeRim::date, ColumnTypeRim::extension})
        EXPECT_EQ(rightData().getValue(leftOnly, rim(c)), L"");
    EXPECT_EQ(leftData().getValue(leftOnly, rim(ColumnTypeRim::size)), kiv::formatNumber(1234));
    EXPECT_EQ(rightData().getToolTip(leftOnly, rim(ColumnTypeRim::path), static_cast<kiv::HoverArea>(RimHoverArea::item)),
              L"only-left.txt\n    <Item not existing>");

    // The extension is what follows the last dot: "archive.tar.gz" gives "gz", not "tar.gz", and
    // ".hidden" counts as an extension without a stem. With no dot, or nothing after it, the cell
    // is empty, as it is for a folder.
    const std::pair<std::string, std::wstring> extensions[] = {
        {"archive.tar.gz", L"gz"}, {".hidden", L"hidden"}, {"noext", L""}, {"trailing.", L""}, {"Folder", L""}};
    for (const auto& [name, extension] : extensions)
        EXPECT_EQ(leftData().getValue(rowOf(name), rim(ColumnTypeRim::extension)), extension) << name;

    EXPECT_EQ(leftData().getValue(rowOf("link"), rim(ColumnTypeRim::size)), L"<Symlink>");
    EXPECT_EQ(leftData().getRowBackgroundColour(rowOf("link")), wxColour(238, 201, 0));
    EXPECT_EQ(leftData().getValue(rowOf("Folder"), rim(ColumnTypeRim::size)), L"");
    // The number 4 is not one of the side columns. Such a type must give an empty text and an
    // empty label, so a column setup with an unknown type shows blanks rather than failing.
    EXPECT_EQ(leftData().getValue(rowOf("noext"), static_cast<kiv::ColumnType>(4)), L"");
    EXPECT_EQ(leftData().getColumnLabel(static_cast<kiv::ColumnType>(4)), L"");

    filegrid::setItemPathForm(*left_, ItemPathFormat::itemName);
    EXPECT_EQ(leftData().getValue(rowOf("noext"), rim(ColumnTypeRim::path)), L"noext");
    EXPECT_EQ(leftData().getColumnLabel(rim(ColumnTypeRim::path)), L"Item name");
    EXPECT_EQ(rightData().getColumnLabel(rim(ColumnTypeRim::path)), L"Full path"); // each side its own form
}

// At their default widths the side grids' columns show their labels whole, and the size and the date
// of a 2 GiB file, also as a grouping locale writes the size and an ISO one the date: measured in the
// fonts the grid draws them in, with the gaps it draws them with.
TEST_F(FileGrids, theDefaultColumnWidthsShowTheirLabelsAndA2GiBFileWhole)
{
    // 2,147,483,648 bytes, one more than a signed 32-bit integer can hold. With its ten digits it
    // sets the width that the size column must have.
    constexpr uint64_t twoGiB = uint64_t{1} << 31;
    show({{'f', "backup-image.iso", 'B', twoGiB, 1'700'000'000}});
    left_->setColumnConfig(toGridColumnAttributes({}, getFileGridDefaultColAttribs()));

    wxClientDC dc(left_);
    // fitTextToWidth gives back a shortened text when the width is too small, so getting the same
    // text back means that it fits. The lambda measures with whatever font the DC holds at the
    // time of the call, so SetFont must come before it.
    const auto fitsWhole = [&](const std::wstring& text, int width) {
        const auto measure = [&](const std::wstring& t) { return dc.GetTextExtent(t); };
        return kiv::fitTextToWidth(text, measure(text), width, measure).text == text;
    };
    const int line = kiv::dipToPixels(1);
    for (const ColAttribRim& column : getFileGridDefaultColAttribs())
    {
        if (column.stretch > 0)
            continue; // as wide as the window leaves it
        SCOPED_TRACE(static_cast<int>(column.type));
        // Labels and cells are drawn in different fonts, so the DC's font is switched between the
        // two checks. Swapping them, or dropping one SetFont, would measure a text in the wrong
        // font.
        dc.SetFont(left_->getColumnLabelFont());
        const std::wstring label = leftData().getColumnLabel(rim(column.type));
        // A label has less room than the column is wide: one line's width on either side and the
        // cell gap are taken off first.
        EXPECT_TRUE(fitsWhole(label, column.offset - 2 * line - kiv::getCellGap())) << "\"" << label << "\" at " << column.offset;

        dc.SetFont(left_->GetFont());
        EXPECT_LE(leftData().getBestSize(dc, 0, rim(column.type)), column.offset) << leftData().getValue(0, rim(column.type));
    }
    const std::vector<ColAttribRim> defaults = getFileGridDefaultColAttribs();
    const auto widthOf = [&](ColumnTypeRim type) { return std::ranges::find(defaults, type, &ColAttribRim::type)->offset; };
    dc.SetFont(left_->GetFont());
    const int spacing = kiv::dipToPixels(2);
    // The texts are written out here, because the locale the test runs in may group digits or
    // order dates differently. The room is the column's width less the spacing of 2 on both sides.
    // The date is 1,700,000,000 seconds in UTC, the same time as the item's above.
    EXPECT_TRUE(fitsWhole(L"2,147,483,648", widthOf(ColumnTypeRim::size) - 2 * spacing));
    EXPECT_TRUE(fitsWhole(L"2023-11-14 22:13:20", widthOf(ColumnTypeRim::date) - 2 * spacing));
}

// The search reads the cells through viewValue, which writes each text into the storage it is given:
// every cell of both sides, in every path form, reads as getValue gives it and as the model spells it
// (names of any script, a malformed UTF-8 byte, backslashes, differently named sides), whatever the
// storage held before; and the search finds the rows whose cells show the text.
TEST_F(FileGrids, theSearchReadsEveryCellOfBothSidesAsTheCellShowsIt)
{
    // The two sides of this pair have different names, in different scripts and with different
    // extensions. A cell that took its name from the wrong side would therefore show up in the
    // path as well as in the extension column.
    TreeItem renamed{'f', "D\xC3\xA9j\xC3\xA0/sub\\dir/caf\xC3\xA9.TXT", 'B', 1234567, 1'700'000'000};
    renamed.rightName = "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 long name of a file.tar.gz";
    show({{'d', "D\xC3\xA9j\xC3\xA0"}, {'d', "D\xC3\xA9j\xC3\xA0/sub\\dir"}, renamed,
          {'f', "D\xC3\xA9j\xC3\xA0/sub\\dir/bad\xC3.x", 'L', 5, 1'600'000'000}, {'f', "D\xC3\xA9j\xC3\xA0/a\\b.c", 'R', 0, 0},
          {'f', "\xF0\x9F\x8E\x89 party.\xE6\x96\x87\xE4\xBB\xB6", 'B', 999, 86'400}, {'l', "D\xC3\xA9j\xC3\xA0/link.lnk"},
          {'d', "D\xC3\xA9j\xC3\xA0/folder.ext"}, {'f', "plain ascii name of some length.txt"}, {'f', "x"}});
    const FileView& view = filegrid::getDataView(*middle_);
    // Works out the expected text from the model alone, without calling the grid's code, so that
    // the grid is compared with something independent. The side is a template parameter that can't
    // be deduced from the arguments, which is why the calls below spell out operator() with it.
    const auto modelText = [&]<SelectSide side>(const FileSystemObject& item, ColumnTypeRim column, ItemPathFormat form) -> std::wstring {
        if (item.isEmpty<side>())
            return L"";
        std::wstring size, date;
        // A folder sets neither text, so its size and date cells stay empty. A symlink has a date
        // like a file but shows a fixed text where the size would be.
        visitFSObject(
            item, [](const FolderPair&) {},
            [&](const FilePair& file) {
                size = kiv::formatNumber(static_cast<int64_t>(file.getFileSize<side>()));
                date = kiv::utcToLocalTimeString(file.getLastWriteTime<side>());
            },
            [&](const SymlinkPair& link) {
                size = L"<Symlink>";
                date = kiv::utcToLocalTimeString(link.getLastWriteTime<side>());
            });
        switch (column)
        {
            case ColumnTypeRim::path:
                return form == ItemPathFormat::itemName       ? kiv::utfConvert<std::wstring>(item.getItemName<side>())
                       : form == ItemPathFormat::relativePath ? kiv::utfConvert<std::wstring>(item.getRelativePath<side>())
                                                              : AFS::getDisplayPath(item.getAbstractPath<side>());
            case ColumnTypeRim::size:
                return size;
            case ColumnTypeRim::date:
                return date;
            case ColumnTypeRim::extension:
                break;
        }
        if (getItemKind(item) == ItemKind::folder)
            return L"";
        std::wstring name = kiv::utfConvert<std::wstring>(item.getItemName<side>());
        // A backslash can be part of a name here, and the extension is looked for only behind the
        // last one. For "a\b.c" the name is cut to "b.c" and gives "c". Without a backslash rfind
        // returns npos, and npos + 1 wraps to 0, so nothing is erased.
        name.erase(0, name.rfind(L'\\') + 1);
        const size_t dot = name.rfind(L'.');
        return dot == std::wstring::npos ? L"" : name.substr(dot + 1);
    };
    const ColumnTypeRim columns[] = {ColumnTypeRim::path, ColumnTypeRim::size, ColumnTypeRim::date, ColumnTypeRim::extension};
    for (const ItemPathFormat form : {ItemPathFormat::itemName, ItemPathFormat::relativePath, ItemPathFormat::fullPath})
    {
        filegrid::setItemPathForm(*left_, form);
        filegrid::setItemPathForm(*right_, form);
        for (size_t row = 0; row < view.rowsOnView(); ++row)
        {
            const FileSystemObject& item = *view.getObject(row);
            for (const ColumnTypeRim column : columns)
            {
                const std::wstring left = modelText.operator()<SelectSide::left>(item, column, form);
                const std::wstring right = modelText.operator()<SelectSide::right>(item, column, form);
                // Filled with a longer text to show that viewValue replaces the old content: text
                // that was appended, or a tail left over, would make the comparison fail. The same
                // storage then serves the right side, after the left view has been compared, as a
                // view may point into it and go stale with the next call.
                std::wstring storage = L"what the storage held before, longer than a cell";
                EXPECT_EQ(leftData().viewValue(row, rim(column), storage), left) << row << " " << static_cast<int>(column);
                EXPECT_EQ(leftData().getValue(row, rim(column)), left) << row << " " << static_cast<int>(column);
                EXPECT_EQ(rightData().viewValue(row, rim(column), storage), right) << row << " " << static_cast<int>(column);
                EXPECT_EQ(rightData().getValue(row, rim(column)), right) << row << " " << static_cast<int>(column);
                // Both passes begin with a null key, which says that no head is known yet, so a
                // head has to be written. The second pass then asks again with the key it got.
                for (const bool headKnown : {false, true})
                {
                    std::wstring head = L"stale head", rest = L"stale rest";
                    const kiv::GridData::TextParts parts = leftData().viewValueParts(row, rim(column), nullptr, head, rest);
                    // Without a key the cell isn't split: rest holds the whole text and head has
                    // no meaning. The second pass would only repeat this, so the loop ends.
                    if (!parts.headKey)
                    {
                        EXPECT_EQ(parts.rest, left) << row << " " << static_cast<int>(column);
                        break;
                    }
                    // The head is the folder's path with its separator at the end, so head and
                    // rest join into the shown text with nothing put in between.
                    EXPECT_TRUE(head.ends_with(L'/')) << row;
                    EXPECT_EQ(head + std::wstring(parts.rest), left) << row << " " << static_cast<int>(column);
                    if (headKnown) // its head is not written again
                    {
                        // A caller that passes the key of the head it already has keeps that head
                        // untouched and gets the same key back. This is what lets a search read a
                        // folder's path once for many files. The call may overwrite rest, so
                        // parts.rest must not be read after it.
                        head = L"kept";
                        EXPECT_EQ(leftData().viewValueParts(row, rim(column), parts.headKey, head, rest).headKey, parts.headKey);
                        EXPECT_EQ(head, L"kept");
                    }
                }
            }
            std::wstring storage = L"stale";
            EXPECT_EQ(leftData().viewValue(row, static_cast<kiv::ColumnType>(4), storage), L"");
        }
    }

    const std::wstring gone = L"what the storage held before";
    std::wstring storage = gone;
    // rowsOnView() itself is the first invalid row. The storage still holds the old text when the
    // call is made, and that text must not come back as the cell's.
    EXPECT_EQ(leftData().viewValue(view.rowsOnView(), rim(ColumnTypeRim::path), storage), L""); // a row out of range
    EXPECT_EQ(centerData().viewValue(view.rowsOnView(), center(ColumnTypeCenter::category), storage), L"");
    for (size_t row = 0; row < view.rowsOnView(); ++row)
        for (const ColumnTypeCenter column : {ColumnTypeCenter::checkbox, ColumnTypeCenter::category, ColumnTypeCenter::action})
            EXPECT_EQ(centerData().viewValue(row, center(column), storage), centerData().getValue(row, center(column)));

    // Only the left grid goes back to relative paths; the right one keeps the full path form from
    // the last round of the loop. The date column is hidden again, so the searches below look at
    // path, size and extension.
    filegrid::setItemPathForm(*left_, ItemPathFormat::relativePath);
    left_->setColumnConfig({{rim(ColumnTypeRim::path), -100, 1, true}, {rim(ColumnTypeRim::size), 60, 0, true},
                            {rim(ColumnTypeRim::date), 40, 0, false}, {rim(ColumnTypeRim::extension), 40, 0, true}});
    const auto rowOf = [&](const std::string& path) { return view.getRowOfObject(&tree_[path]); };
    // Rows stay signed here, as searchGridText returns -1 when nothing is found. In the first
    // needle backslashes stand where the shown path has '/', and letters differ in case, yet the
    // row is found. The byte that isn't valid UTF-8 is shown, and searched for, as U+FFFD.
    const std::pair<std::wstring, int64_t> searches[] = {
        {L"d\u00C9J\u00C0\\SUB\\DIR\\CAF\u00C9.txt", rowOf(renamed.path)},
        {kiv::formatNumber(1234567), rowOf(renamed.path)},
        {L"bad\uFFFD", rowOf("D\xC3\xA9j\xC3\xA0/sub\\dir/bad\xC3.x")},
        {L"\U0001F389 PARTY", rowOf("\xF0\x9F\x8E\x89 party.\xE6\x96\x87\xE4\xBB\xB6")},
        {L"\u6587\u4EF6", rowOf("\xF0\x9F\x8E\x89 party.\xE6\x96\x87\xE4\xBB\xB6")}, // the extension column
        {L"LNK", rowOf("D\xC3\xA9j\xC3\xA0/link.lnk")},
        {L"a\\b.c", -1}, // only on the right
        {L"\u041C\u043E\u0441\u043A\u0432\u0430", -1}, // the right name
    };
    for (const auto& [needle, row] : searches)
        EXPECT_EQ(searchGridText(*left_, needle, true, 0, view.rowsOnView(), SearchCase::ignored), row) << kiv::utfConvert<std::string>(needle);
    EXPECT_EQ(searchGridText(*right_, L"\u041C\u043E\u0441\u043A\u0432\u0430", true, 0, view.rowsOnView(), SearchCase::respected),
              rowOf(renamed.path));
}

// The search reads a folder's path once for its files and skips the size column where no number or
// "<Symlink>" can hold the text: it finds the row that the cells' whole texts give, for matches that run
// from the folder's path across the separator into the name, digits of a size, the link's text,
// backslashes and letters of any script in either case, over every range in both directions.
TEST_F(FileGrids, theSearchFindsTheRowTheShownTextsGive)
{
    // Some literals are split in two, as in "\x9F" "e", because a hex escape takes in as many hex
    // digits as follow it: joined, the e would become part of the number. Keep the split when
    // changing these names.
    show({{'d', "Dir A"}, {'f', "Dir A/report 1234.txt", 'B', 1234567}, {'f', "Dir A/b", 'L', 5}, {'l', "Dir A/link"},
          {'d', "Dir A/Sub"}, {'f', "Dir A/Sub/\xC3\x84rger.TXT", 'B', 1000}, {'f', "Dir A/Sub/Cafe\xCC\x81 menu", 'B', 77},
          {'f', "Dir A/Sub/\xCC\x81x", 'B', 2024}, {'f', "Dir A/Sub/back\\slash", 'R', 3}, {'d', "Stra\xC3\x9F" "e"},
          {'f', "Stra\xC3\x9F" "e/\xD0\x94\xD0\xBE\xD0\xBC", 'B', 12}, {'f', "top 2024"},
          // letters outside ASCII that fold into it, and a name that is no valid UTF-8
          {'f', "Dir A/Sub/f\xC4\xB1le", 'L', 1}, {'f', "Dir A/Sub/\xC5\xBFun", 'L', 1}, {'f', "Dir A/\xE2\x84\xAA" "elvin", 'L', 1},
          {'f', "Dir A/bad\xC3.x", 'L', 1}});
    const FileView& view = filegrid::getDataView(*middle_);
    for (kiv::Grid* grid : {left_, right_})
        filegrid::setItemPathForm(*grid, ItemPathFormat::relativePath);
    const auto rowOf = [&](const std::string& path) { return view.getRowOfObject(&tree_[path]); };
    const size_t rowCount = view.rowsOnView();

    // Formatted at run time, as the separators depend on the locale. The needle number.substr(1)
    // then starts inside the number, and must still find the size.
    const std::wstring number = kiv::formatNumber(1234567);
    const struct
    {
        std::wstring needle;
        // A value of -1 means no match in the left grid. That covers a name that exists only on
        // the right, and a needle made of the end of one cell and the start of the next: cells are
        // searched one by one and never joined.
        int64_t leftRow; // the first row forward, case ignored, in the left grid
    } cases[] = {
        {L"a/report", rowOf("Dir A/report 1234.txt")}, // from the folder's path into the name
        {L"DIR A\\SUB\\\u00E4R", rowOf("Dir A/Sub/\xC3\x84rger.TXT")},
        {L"sub/caf\u00C9 M", rowOf("Dir A/Sub/Cafe\xCC\x81 menu")}, // a composed needle, a decomposed name
        {L"SUB/\u0301X", rowOf("Dir A/Sub/\xCC\x81x")},           // a name that begins with a mark
        {L"\\back\\slash", -1},                                    // only on the right
        {L"stra\u00DFe/\u0434\u043E\u043C", rowOf("Stra\xC3\x9F" "e/\xD0\x94\xD0\xBE\xD0\xBC")},
        {L"dir a/", rowOf("Dir A/report 1234.txt")}, // the folder's path alone: its own row shows no '/'
        {number, rowOf("Dir A/report 1234.txt")},    // a size
        {number.substr(1), rowOf("Dir A/report 1234.txt")},
        {L"2024", rowOf("top 2024")}, // a name, and a size further on
        {L"<symlink>", rowOf("Dir A/link")},
        {L"link>", rowOf("Dir A/link")},
        {L"1234.txt" + number, -1}, // from one cell into the next
        {L"report 1234.txt", rowOf("Dir A/report 1234.txt")},
        {L"SUB/FILE", rowOf("Dir A/Sub/f\xC4\xB1le")}, // dotless i
        {L"sun", rowOf("Dir A/Sub/\xC5\xBFun")},       // long s
        {L"a/kelvin", rowOf("Dir A/\xE2\x84\xAA" "elvin")}, // the Kelvin sign, K in normal form C
        {L"bad\uFFFD.X", rowOf("Dir A/bad\xC3.x")},
        {L"nowhere", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(searchGridText(*left_, c.needle, true, 0, rowCount, SearchCase::ignored), c.leftRow) << kiv::utfConvert<std::string>(c.needle);

    // The table gives only the first row forward in the left grid. The same needles now go through
    // the helper for both grids, where the expected rows come from the cells' own texts and no row
    // has to be written down.
    std::vector<std::wstring> needles;
    for (const auto& c : cases)
        needles.push_back(c.needle);
    expectSearchFindsWhatTheWholeTextsHold(*left_, needles, ", left");
    expectSearchFindsWhatTheWholeTextsHold(*right_, needles, ", right");
}

// A search over more rows than one thread reads alone is shared out to several: it finds the rows of a
// search in order over the cells' whole texts, forward and backward, also with the date column shown,
// which is read on one thread.
TEST_F(FileGrids, aLongSearchFindsTheRowsThatTheShownTextsGiveInOrder)
{
    std::vector<TreeItem> items;
    // Makes 40 folders of 1000 files, 40,040 rows with the folders themselves. Every third file,
    // from number 0 on, exists on the left only. The size is folder * 1000 + file, so it differs
    // from file to file.
    for (int folder = 0; folder < 40; ++folder)
    {
        items.push_back({'d', "folder " + std::to_string(folder)});
        for (int file = 0; file < 1000; ++file)
            items.push_back({'f', "folder " + std::to_string(folder) + "/file " + std::to_string(file), file % 3 == 0 ? 'L' : 'B',
                             static_cast<uint64_t>(folder * 1000 + file)});
    }
    show(items);
    filegrid::setItemPathForm(*left_, ItemPathFormat::relativePath);
    const kiv::GridData& data = *left_->getDataSource();
    const size_t rowCount = filegrid::getDataView(*middle_).rowsOnView();
    // A guard for the test itself: with fewer rows the search might not be shared out, and the
    // checks below would pass without touching the code they are meant for.
    ASSERT_GT(rowCount, 2 * impl::searchChunkRows);

    // The number is the size of file 999 in folder 26, as 26 * 1000 + 999 = 26999. "FOLDER 39/FILE
    // 99" matches eleven rows, file 99 and files 990 to 999, so its first and last match differ.
    const std::wstring needles[] = {L"FOLDER 39/FILE 99", L"R 2/file 5", kiv::formatNumber(26999), L"\file 999", L"nowhere"};
    for (const bool withDates : {false, true})
    {
        left_->setColumnConfig({{rim(ColumnTypeRim::path), -100, 1, true}, {rim(ColumnTypeRim::size), 60, 0, true},
                                {rim(ColumnTypeRim::date), 40, 0, withDates}});
        for (const std::wstring& needle : needles)
        {
            std::wstring key = needle;
            // The needle and the cells go through the same normalization with the same case rule;
            // comparing a normalized text with a raw one would miss matches that the search finds.
            impl::normalizeForSearchUnicode(key, SearchCase::ignored);
            std::vector<int64_t> matchingRows;
            for (size_t row = 0; row < rowCount; ++row)
                for (const kiv::ColumnAttribute& column : left_->getColumnConfig())
                {
                    std::wstring cell = data.getValue(row, column.type);
                    impl::normalizeForSearchUnicode(cell, SearchCase::ignored);
                    // Only shown columns count, so a match in the dates is expected in the second
                    // round alone. The break then keeps a row from being listed twice when several
                    // of its cells match, which leaves matchingRows in strictly rising order.
                    if (column.visible && cell.find(key) != std::wstring::npos)
                    {
                        matchingRows.push_back(static_cast<int64_t>(row));
                        break;
                    }
                }
            const std::string what = kiv::utfConvert<std::string>(needle) + (withDates ? ", dates shown" : "");
            // A forward search must return the first matching row of the whole range, even if a
            // thread working further down finds its match sooner. Backward it is the last one. An
            // empty list stands for -1 in both directions.
            EXPECT_EQ(searchGridText(*left_, needle, true, 0, rowCount, SearchCase::ignored), matchingRows.empty() ? -1 : matchingRows.front())
                << what;
            EXPECT_EQ(searchGridText(*left_, needle, false, 0, rowCount, SearchCase::ignored), matchingRows.empty() ? -1 : matchingRows.back())
                << what;
        }
    }
}

TEST_F(FileGrids, excludedItemsAreGreyOnlyWhereTheyExist)
{
    show({{'f', "a", 'L'}, {'f', "b"}});
    const FileView& view = filegrid::getDataView(*middle_);
    // Switched off after the view was built and without updating it: the background is worked out
    // from the item's state when it is asked for, not stored with the row.
    tree_["a"].setActive(false);
    tree_["b"].setActive(false);
    const size_t a = static_cast<size_t>(view.getRowOfObject(&tree_["a"]));
    const size_t b = static_cast<size_t>(view.getRowOfObject(&tree_["b"]));
    EXPECT_EQ(leftData().getRowBackgroundColour(b), getColourInactiveBack());
    EXPECT_EQ(leftData().getRowBackgroundColour(a), getColourInactiveBack());
    EXPECT_EQ(rightData().getRowBackgroundColour(a), getWindowColour()); // missing on the right: the group colour
}

TEST_F(FileGrids, tooltipsNameTheBaseFolderOnlyWithTwoPairsAndShowControlCharacters)
{
    show({{'d', "F"}, {'f', "F/line\nfeed"}});
    // Row 0 is the folder "F" and row 1 the file in it.
    const size_t fileRow = 1;
    const std::wstring single = leftData().getToolTip(fileRow, rim(ColumnTypeRim::path), static_cast<kiv::HoverArea>(RimHoverArea::item));
    // The item's line ends where the first detail starts, at a line break followed by four spaces.
    // The break inside the name is shown as the symbol U+240A, so it can't be taken for the end of
    // the line. U+200E, an invisible left-to-right mark, stands before the slash.
    EXPECT_EQ(single.substr(0, single.find(L"\n    ")), L"F\u200E/line\u240Afeed");
    EXPECT_NE(single.find(L"\n    Size: "), std::wstring::npos);
    EXPECT_NE(single.find(L"\n    Date: "), std::wstring::npos);
    // over the folder-name block: the folder's tooltip, without details
    EXPECT_EQ(leftData().getToolTip(fileRow, rim(ColumnTypeRim::path), static_cast<kiv::HoverArea>(RimHoverArea::group)), L"F");

    const Tree second = makeTree({{'f', "x"}}, "left2", "right2");
    // The first pair keeps its place at the front, so fileRow still names the same file after the
    // second pair has joined.
    filegrid::setData(*middle_, FolderComparison{tree_.base, second.base});
    filegrid::getDataView(*middle_).updateView([](const FileSystemObject&) { return true; });
    const std::wstring twoPairs = leftData().getToolTip(fileRow, rim(ColumnTypeRim::path), static_cast<kiv::HoverArea>(RimHoverArea::item));
    const size_t arrow = twoPairs.find(L"\u200E\u2935\n\n");
    ASSERT_NE(arrow, std::wstring::npos) << kiv::utfConvert<std::string>(twoPairs);
    // Skips the four characters of the match, which are the mark, the arrow and two line breaks,
    // and then compares five: F, the invisible mark, the slash, l and i.
    EXPECT_EQ(twoPairs.substr(arrow + 4, 5), L"F\u200E/li");
}

TEST_F(FileGrids, aDragFromACheckboxSetsEveryRowToTheOppositeOfTheFirst)
{
    show({{'f', "a0"}, {'f', "a1"}, {'f', "a2"}, {'f', "a3"}, {'f', "a4"}, {'f', "a5"}, {'f', "a6"}, {'f', "a7"}, {'f', "a8"}});
    const auto checkbox = static_cast<kiv::HoverArea>(HoverAreaCenter::checkbox);
    // Row 3 is active, so the drag asks for inactive, for the whole range and not row by row. The
    // event passes on the half-open range 3 to 8 as it came. After row 3 has been switched off,
    // the same drag asks for active.
    dragInMiddle(3, 8, 3, checkbox);
    ASSERT_EQ(checks_.size(), 1u);
    EXPECT_EQ((std::tuple(checks_[0].rowFirst_, checks_[0].rowLast_, checks_[0].setActive_)), (std::tuple(3u, 8u, false)));

    tree_["a3"].setActive(false);
    dragInMiddle(3, 8, 3, checkbox);
    ASSERT_EQ(checks_.size(), 2u);
    EXPECT_TRUE(checks_[1].setActive_);
    EXPECT_TRUE(middle_->getSelectedRows().empty()); // the middle grid keeps no selection

    // a keyboard selection raises nothing
    kiv::GridSelectEvent keys(2, 4, true, std::nullopt);
    middle_->GetEventHandler()->ProcessEvent(keys);
    EXPECT_EQ(checks_.size(), 2u);
    EXPECT_TRUE(directions_.empty());
    // nor a range past the rows
    dragInMiddle(3, 20, 3, checkbox);
    // The nine rows end before 20. Such a range can reach the handler when the rows have become
    // fewer since the press, and it is dropped whole, not cut to the rows that exist.
    EXPECT_EQ(checks_.size(), 2u);
}

TEST_F(FileGrids, theThirdsOfAnActionCellSetTheDirectionAndAnEqualItemToggles)
{
    show({{'f', "differs", 'B', 10, 100, ContentResult::leftNewer, SyncDirection::right}, {'f', "same"}});
    const size_t differs = 0;
    const size_t same = 1;
    struct Case
    {
        int x;
        kiv::HoverArea area;
    };
    // The cell is 60 wide, so a third is 20: x from 0 to 19 is left, 20 to 39 none and 40 to 59
    // right. The values sit on the edges of the thirds, with -1 and 60 just outside the cell.
    const Case cases[] = {
        {-1, kiv::HoverArea::none},
        {0, static_cast<kiv::HoverArea>(HoverAreaCenter::dirLeft)},
        {19, static_cast<kiv::HoverArea>(HoverAreaCenter::dirLeft)},
        {20, static_cast<kiv::HoverArea>(HoverAreaCenter::dirNone)},
        {40, static_cast<kiv::HoverArea>(HoverAreaCenter::dirRight)},
        {59, static_cast<kiv::HoverArea>(HoverAreaCenter::dirRight)},
        {60, kiv::HoverArea::none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hoverInMiddle(differs, ColumnTypeCenter::action, c.x, 60), c.area) << c.x;
    // The same x gives the right direction for the item that differs. Equal items have no
    // direction to choose, so the press acts like one on the checkbox.
    EXPECT_EQ(hoverInMiddle(same, ColumnTypeCenter::action, 50, 60), static_cast<kiv::HoverArea>(HoverAreaCenter::checkbox));
    EXPECT_EQ(hoverInMiddle(5, ColumnTypeCenter::action, 50, 60), kiv::HoverArea::none); // no item

    // The area comes from the hover code, not from a constant, so this follows the path of a real
    // press: from position to area to event.
    dragInMiddle(differs, differs + 1, differs, hoverInMiddle(differs, ColumnTypeCenter::action, 50, 60));
    ASSERT_EQ(directions_.size(), 1u);
    EXPECT_EQ((std::tuple(directions_[0].rowFirst_, directions_[0].rowLast_, directions_[0].direction_)),
              (std::tuple(0u, 1u, SyncDirection::right)));

    dragInMiddle(same, same + 1, same, hoverInMiddle(same, ColumnTypeCenter::action, 50, 60));
    ASSERT_EQ(checks_.size(), 1u);
    EXPECT_FALSE(checks_[0].setActive_);
}

TEST_F(FileGrids, middleTextsAndLabelTooltips)
{
    // Row 0 has names that differ only in case, "renamed" and "Renamed", and its category text
    // says so although the content is equal. Row 1 exists on the left only. Row 7, asked for
    // below, doesn't exist and gives an empty text.
    show({{'f', "renamed", 'B', 0, 0, ContentResult::equal, SyncDirection::none, "Renamed"}, {'f', "l", 'L'}});
    EXPECT_EQ(centerData().getValue(0, center(ColumnTypeCenter::category)), L"renamed");
    EXPECT_EQ(centerData().getValue(1, center(ColumnTypeCenter::category)), L"only <-");
    EXPECT_EQ(centerData().getValue(1, center(ColumnTypeCenter::checkbox)), L"");
    EXPECT_EQ(centerData().getValue(7, center(ColumnTypeCenter::category)), L"");
    // The checkbox column has no label, so its tooltip is only the shortcut with the space in
    // front. The action column puts its label before the same shortcut.
    EXPECT_EQ(centerData().getToolTip(center(ColumnTypeCenter::checkbox)), L" (F11)");
    EXPECT_EQ(centerData().getToolTip(center(ColumnTypeCenter::action)), L"Action (F11)");
    const auto tip = centerData().getCellToolTip(1, center(ColumnTypeCenter::category));
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->first, "cat_left_only");
}

TEST_F(FileGrids, leftAndRightHopBetweenTheSideGridsKeepingTheRow)
{
    std::vector<TreeItem> items;
    for (int i = 0; i < 20; ++i)
        items.push_back({'f', "f" + std::to_string(100 + i)});
    show(items);
    // Set silently, so that no select event is raised and only the key press below can move
    // anything in the side grids.
    middle_->setGridCursor(12, kiv::SelectEventMode::silent);

    kiv::test::sendKeyDown(*middle_, WXK_RIGHT, wxMOD_SHIFT);
    EXPECT_NE(right_->getGridCursor(), 12u); // with Shift the grid handles the key itself

    kiv::test::sendKeyDown(*middle_, WXK_RIGHT);
    EXPECT_EQ(right_->getGridCursor(), 12u);
    // The hop moves the cursor and also selects the row it lands on, as an arrow key within one
    // grid would.
    EXPECT_EQ(right_->getSelectedRows(), (std::vector<size_t>{12}));
    filegrid::setLeadGrid(*left_);

    right_->setGridCursor(5, kiv::SelectEventMode::silent);
    kiv::test::sendKeyDown(*right_, WXK_NUMPAD_LEFT);
    EXPECT_EQ(left_->getGridCursor(), 5u);

    // In a right-to-left layout the grids stand mirrored on the screen, so the right arrow has to
    // lead to the left grid. The code must therefore look at the layout direction and not at the
    // key alone.
    middle_->SetLayoutDirection(wxLayout_RightToLeft);
    middle_->setGridCursor(7, kiv::SelectEventMode::silent);
    kiv::test::sendKeyDown(*middle_, WXK_RIGHT); // mirrored: towards the left grid
    EXPECT_EQ(left_->getGridCursor(), 7u);
}

TEST_F(FileGrids, aClickInOneSideEndsTheOthersSelectionUnlessCtrlIsHeld)
{
    show({{'f', "a"}, {'f', "b"}, {'f', "c"}});
    // Silent on purpose: a select event from this call would itself run the handlers under test.
    // The range is half open and covers rows 0 and 1.
    right_->selectRange(0, 2, true, std::nullopt, kiv::SelectEventMode::silent);
    kiv::GridClickEvent click(kiv::GRID_EVT_MOUSE_LEFT_DOWN, 2, static_cast<kiv::HoverArea>(RimHoverArea::item), wxPoint(5, 5));
    left_->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(right_->getSelectedRows().empty());

    // a keyboard selection on the left ends the right's too
    right_->selectRange(0, 2, true, std::nullopt, kiv::SelectEventMode::silent);
    kiv::GridSelectEvent keys(1, 2, true, std::nullopt);
    left_->GetEventHandler()->ProcessEvent(keys);
    EXPECT_TRUE(right_->getSelectedRows().empty());

    // a right click inside the own selection keeps both
    left_->selectRange(0, 2, true, std::nullopt, kiv::SelectEventMode::silent);
    right_->selectRange(0, 2, true, std::nullopt, kiv::SelectEventMode::silent);
    // Row 1 lies within the left grid's selection of rows 0 and 1. A right click there opens no
    // new selection, so the right side must keep its two rows.
    kiv::GridClickEvent rightClick(kiv::GRID_EVT_MOUSE_RIGHT_DOWN, 1, static_cast<kiv::HoverArea>(RimHoverArea::item), wxPoint(5, 5));
    left_->GetEventHandler()->ProcessEvent(rightClick);
    EXPECT_EQ(right_->getSelectedRows().size(), 2u);
}

TEST_F(FileGrids, fixedColumnWidthsAreCopiedToTheOtherSideStretchedOnesNot)
{
    // The event is sent by hand, and the left grid's own columns aren't touched by that. What is
    // checked is that the width in the event reaches the right grid: 95 replaces the 60 from
    // SetUp, while the path column there keeps its -100.
    kiv::GridColumnResizeEvent sizeResized(rim(ColumnTypeRim::size), 95);
    left_->GetEventHandler()->ProcessEvent(sizeResized);
    kiv::GridColumnResizeEvent pathResized(rim(ColumnTypeRim::path), -30);
    left_->GetEventHandler()->ProcessEvent(pathResized);
    for (const kiv::ColumnAttribute& c : right_->getColumnConfig())
    {
        if (c.type == rim(ColumnTypeRim::size))
        {
            EXPECT_EQ(c.offset, 95);
        }
        else if (c.type == rim(ColumnTypeRim::path))
        {
            EXPECT_EQ(c.offset, -100);
        }
    }
}

TEST_F(FileGrids, theLeadGridsPositionIsFollowedAfterItPaints)
{
    std::vector<TreeItem> items;
    for (int i = 0; i < 200; ++i)
        items.push_back({'f', "f" + std::to_string(1000 + i)});
    show(items);
    // Lets the first layout and paint finish, so that a late paint can't be mistaken for the one
    // that the test causes below.
    kiv::pumpEventsFor(std::chrono::milliseconds(50));

    // The wheel event makes the left grid the lead, the one whose position the others follow. It
    // carries no rotation; the scrolling is done by the call after it, where -1 leaves the
    // horizontal position alone.
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    left_->getCellArea().GetEventHandler()->ProcessEvent(wheel);
    left_->Scroll(-1, 40);
    middle_->getCellArea().Refresh(); // a non-lead grid painting moves nothing
    kiv::pumpEventsFor(std::chrono::milliseconds(50));
    int x = 0;
    int y = 0;
    left_->getCellArea().Refresh();
    // The others follow when the lead grid paints, not at the moment it scrolls, so the test has
    // to pump events until the right one arrives at 40. The middle grid is read afterwards and
    // must be there too.
    ASSERT_TRUE(kiv::pumpEventsUntil([&] {
        right_->GetViewStart(&x, &y);
        return y == 40;
    }));
    middle_->GetViewStart(&x, &y);
    EXPECT_EQ(y, 40);
}

TEST_F(FileGrids, iconOverlaysFollowLinksAndTheSyncPreviewOfTheirSide)
{
    // Filled by the callback while the tree is built. The item belongs to the tree, so the pointer
    // is valid until tree_ is replaced.
    FileSystemObject* followed = nullptr;
    show({{'f', "plain.txt"}, {'l', "link"}, {'f', "Intranet.LNK"}, {'d', "Sub"}, {'f', "new.url", 'L', 0, 0, ContentResult::equal, SyncDirection::right},
          {'f', "gone.txt", 'L', 0, 0, ContentResult::equal, SyncDirection::left}},
         [&](BaseFolderPair& base) { followed = &base.addFile("followed.txt", {0, 0, 0, true}, "followed.txt", {0, 0, 0, false}); });
    using Marks = IconMarks;
    struct Case
    {
        std::string path;
        GridViewType view;
        Marks left;
        Marks right;
    };
    const Case cases[] = {
        {"plain.txt", GridViewType::action, {}, {}},
        {"link", GridViewType::action, {true}, {true}},
        {"Intranet.LNK", GridViewType::difference, {true}, {true}},
        {"Sub", GridViewType::action, {}, {}},
        {"followed.txt", GridViewType::difference, {true}, {}}, // followed on the left only
        // created on the right: a ghost with the link overlay of its name there, nothing on the left
        {"new.url", GridViewType::action, {true}, {false, true, true, false}},
        {"new.url", GridViewType::difference, {true}, {}},
        {"gone.txt", GridViewType::action, {false, false, false, true}, {}}, // deleted on the left
    };
    ASSERT_TRUE(followed);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        // The view type is set anew for each case, because the marks depend on it: "new.url" gets
        // its ghost on the right in the action view only, and in the difference view its right
        // side has no marks at all.
        filegrid::setViewType(*middle_, c.view);
        // This item was added straight to the base folder and not through the list given to
        // makeTree, so the pointer kept from addFile stands in for the lookup by path.
        const FileSystemObject& item = c.path == "followed.txt" ? *followed : tree_[c.path];
        EXPECT_EQ(leftData().getIconMarks(item), c.left);
        EXPECT_EQ(rightData().getIconMarks(item), c.right);
    }
}

TEST_F(FileGrids, theSortMarkerShowsOnlyOnTheSortedSideAndColumn)
{
    show({{'f', "a"}, {'f', "b"}});
    FileView& view = filegrid::getDataView(*middle_);
    EXPECT_FALSE(leftData().getSortMarker(rim(ColumnTypeRim::date)));
    // Sorts by the left side's date, descending: the last argument comes back as the marker's
    // value below.
    view.sortRows(ColumnTypeRim::date, ItemPathFormat::fullPath, true, false);
    // The marker is an optional with three states: none, ascending and descending. EXPECT_FALSE on
    // it only tests that there is none. A descending marker holds false but is present, so it has
    // to be compared with an optional that holds false.
    EXPECT_EQ(leftData().getSortMarker(rim(ColumnTypeRim::date)), std::optional<bool>(false));
    EXPECT_FALSE(leftData().getSortMarker(rim(ColumnTypeRim::size)));
    EXPECT_FALSE(rightData().getSortMarker(rim(ColumnTypeRim::date)));
    view.sortRows(ColumnTypeCenter::action, true); // a middle column marks no side
    EXPECT_FALSE(leftData().getSortMarker(rim(ColumnTypeRim::date)));
    EXPECT_FALSE(rightData().getSortMarker(rim(ColumnTypeRim::date)));
}

TEST_F(FileGrids, eachTextIsMeasuredOnceUntilNewData)
{
    show({{'f', "a"}});
    wxClientDC dc(left_);
    SharedComponents& shared = leftData().getShared();
    // Painting may already have measured other texts, so the test counts from here. No events are
    // pumped until the end, so no paint can add to the counter in between.
    const size_t before = shared.textsMeasured;
    const wxSize first = leftData().getTextExtentCached(dc, L"some text");
    EXPECT_EQ(leftData().getTextExtentCached(dc, L"some text"), first);
    EXPECT_EQ(rightData().getTextExtentCached(dc, L"some text"), first); // one cache for the three grids
    EXPECT_EQ(shared.textsMeasured, before + 1);
    // New data empties the cache, even when it is the same tree as here. Otherwise the texts of
    // old comparisons would stay in it for as long as the grids live.
    filegrid::setData(*middle_, FolderComparison{tree_.base});
    leftData().getTextExtentCached(dc, L"some text");
    EXPECT_EQ(shared.textsMeasured, before + 2);
}

TEST_F(FileGrids, bestWidthOfTheFullPathIsParentNameBlockAndItemPart)
{
    show({{'d', "Folder"}, {'f', "Folder/file.txt"}});
    filegrid::setItemPathForm(*left_, ItemPathFormat::fullPath);
    wxClientDC dc(left_);
    // The cached measuring works with the font that the DC holds, so the cell area's font is set
    // before the first text is measured.
    dc.SetFont(left_->getCellArea().GetFont());
    const FileView::GroupInfo group = filegrid::getDataView(*middle_).getGroupInfo(1);
    // The huge width makes sure that the layout shortens nothing, so its parts have their full
    // size, as the best width requires.
    const GroupCellLayout layout = leftData().getGroupCellLayout(dc, 1, group, 1'000'000'000);
    ASSERT_FALSE(layout.itemName.empty());
    const int spacing = 2;
    // With a spacing of 2 the fixed parts come to 2 + 5 + 2 = 9 pixels, where the 5 is a line of 1
    // with spacing on both sides. The widths of the parent path, the folder name and the file name
    // are added to that.
    const int expected = spacing + layout.parentWidth + layout.groupNameWidth + (1 + 2 * spacing) + spacing +
                         leftData().getTextExtentCached(dc, L"file.txt").x; // file icons off: no icon part
    EXPECT_EQ(leftData().getBestSize(dc, 1, rim(ColumnTypeRim::path)), expected);
    // Makes sure that the parent path really takes up room. With a width of 0 the sum above would
    // also agree for a layout that had left it out.
    EXPECT_GT(layout.parentWidth + layout.groupNameWidth, leftData().getTextExtentCached(dc, L"Folder").x);
}

TEST_F(FileGrids, clickingTheFolderNameOfAGroupScrolledAwayBringsTheFolderToTheTop)
{
    std::vector<TreeItem> items{{'d', "F"}};
    for (int i = 0; i < 60; ++i)
        items.push_back({'f', "F/f" + std::to_string(100 + i)});
    show(items);
    filegrid::setItemPathForm(*left_, ItemPathFormat::relativePath);
    left_->scrollTo(30);
    kiv::pumpEventsFor(std::chrono::milliseconds(20));
    const int64_t top = left_->getRowAtWinPos(0);
    // The folder is row 0, so a top row above 0 means that it has been scrolled out of sight.
    // Without that the click would have nothing to bring back.
    ASSERT_GT(top, 0);
    kiv::GridClickEvent click(kiv::GRID_EVT_MOUSE_LEFT_DOWN, top, static_cast<kiv::HoverArea>(RimHoverArea::group), wxPoint(30, 30));
    // ProcessEvent returns true only if a handler took the event and didn't skip it. The click
    // must end there: handled further, it would select the row that was pressed and not the
    // folder's.
    EXPECT_TRUE(left_->GetEventHandler()->ProcessEvent(click)); // consumed
    EXPECT_EQ(left_->getRowAtWinPos(0), 0);
    EXPECT_EQ(left_->getSelectedRows(), (std::vector<size_t>{0})); // the folder's row, clicked at the top
}

TEST_F(FileGrids, theHoverFrameSurroundsTheFolderNameOrTheItemPart)
{
    show({{'d', "F"}, {'f', "F/a"}, {'f', "F/b"}});
    filegrid::setItemPathForm(*left_, ItemPathFormat::relativePath);
    wxClientDC dc(left_);
    const FileView& view = filegrid::getDataView(*middle_);
    const auto group = static_cast<kiv::HoverArea>(RimHoverArea::group);
    const auto item = static_cast<kiv::HoverArea>(RimHoverArea::item);
    // Goes the way a paint does: scroll, get the row's group, lay out the cell for a width of 300,
    // then derive the frame from the layout. In the result the first flag stands for the folder
    // name and the second for the item part.
    auto frameOf = [&](size_t row, kiv::HoverArea hover, size_t topRow) {
        left_->scrollTo(topRow);
        const FileView::GroupInfo info = view.getGroupInfo(row);
        return GridDataLeft::getHoverFrame(leftData().getGroupCellLayout(dc, row, info, 300), info, hover);
    };
    EXPECT_EQ(frameOf(0, item, 0), (HoverFrame{true, false}));  // the folder's own row: its name is the item
    EXPECT_EQ(frameOf(1, item, 0), (HoverFrame{false, true}));  // a file row: the item part only
    EXPECT_EQ(frameOf(1, group, 0), (HoverFrame{false, false})); // no folder name shown in this row
    EXPECT_EQ(frameOf(1, kiv::HoverArea::none, 0), (HoverFrame{}));
}

TEST_F(FileGrids, horizontalBarsComeAndGoTogetherSoTheRowsStayLevel)
{
    show({{'f', "a"}});
    // The path column stretches and can give way, so the width of the size column decides whether
    // the columns fit: 2000 is far more than the 380 of the left grid, 60 is what SetUp used.
    auto setSizeWidth = [&](int width) {
        left_->setColumnConfig({{rim(ColumnTypeRim::path), -100, 1, true}, {rim(ColumnTypeRim::size), width, 0, true}});
        left_->getCellArea().Refresh();
    };
    // The client height shrinks by the height of a horizontal bar when one is shown, so equal
    // heights mean that the three grids have a bar or lack one together.
    auto cellHeights = [&] {
        return std::vector<int>{left_->getCellArea().GetClientSize().y, middle_->getCellArea().GetClientSize().y,
                                right_->getCellArea().GetClientSize().y};
    };
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return cellHeights()[0] > 0; }));
    kiv::pumpEventsFor(std::chrono::milliseconds(100));
    const std::vector<int> withoutBars = cellHeights();
    EXPECT_EQ(withoutBars, std::vector<int>(3, withoutBars[0]));

    setSizeWidth(2000); // wider than the left grid's cell area: a bar under all three
    // Waits on the middle grid, whose own columns always fit, so its bar can only come from its
    // neighbour. The extra time after it lets the layout come to rest: a bar that flickers on and
    // off would be caught by the comparison.
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return cellHeights()[1] < withoutBars[1]; }));
    kiv::pumpEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(cellHeights(), std::vector<int>(3, cellHeights()[1]));

    setSizeWidth(60); // fits again in both side grids
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return cellHeights()[1] == withoutBars[1]; }));
    kiv::pumpEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(cellHeights(), withoutBars);
}

TEST_F(FileGrids, itemsAreMarkedByThemselvesOrByAContainerAbove)
{
    show({{'f', "top"}, {'d', "A"}, {'f', "A/a"}, {'d', "A/B"}, {'f', "A/B/b"}, {'d', "C"}, {'f', "C/c"}});
    // "C/c" is marked as an item and "A" as a container. The container's mark reaches everything
    // below it, through "A/B" down to "A/B/b", and covers "A" itself, while the mark on "C/c"
    // doesn't rise to "C".
    std::unordered_set<const FileSystemObject*> items{&tree_["C/c"]};
    // The cast down to FolderPair is needed to get from an item to its container part, and is
    // valid only because "A" was made as a folder.
    std::unordered_set<const ContainerObject*> containers{static_cast<FolderPair*>(&tree_["A"])};
    filegrid::setMarkedItems(*left_, *right_, items, containers);
    EXPECT_TRUE(items.empty()); // swapped in: the caller gets the old, empty sets back
    for (const auto& [path, marked] : std::vector<std::pair<std::string, bool>>{
             {"top", false}, {"A", true}, {"A/a", true}, {"A/B", true}, {"A/B/b", true}, {"C", false}, {"C/c", true}})
    {
        EXPECT_EQ(leftData().isMarked(tree_[path]), marked) << path;
        EXPECT_EQ(rightData().isMarked(tree_[path]), marked) << path;
    }
    std::unordered_set<const FileSystemObject*> none;
    // The base folder is a container too but has no row of its own. Marking it marks the whole
    // pair, including the items at its top level.
    std::unordered_set<const ContainerObject*> base{tree_.base.get()};
    filegrid::setMarkedItems(*left_, *right_, none, base);
    EXPECT_TRUE(leftData().isMarked(tree_["top"]));
}

TEST_F(FileGrids, aRemovedItemLeavesAnEmptyRowThatRaisesNothing)
{
    show({{'f', "kept"}, {'f', "gone"}});
    // The row must be looked up before the item is destroyed, as afterwards there is nothing left
    // to look up. The view isn't updated, so the row stays and holds no item, which each access
    // has to allow for.
    const size_t row = static_cast<size_t>(filegrid::getDataView(*middle_).getRowOfObject(&tree_["gone"]));
    destroyItem(tree_["gone"]);
    const auto item = static_cast<kiv::HoverArea>(RimHoverArea::item);
    EXPECT_EQ(leftData().getValue(row, rim(ColumnTypeRim::path)), L"");
    EXPECT_EQ(leftData().getToolTip(row, rim(ColumnTypeRim::path), item), L"");
    EXPECT_EQ(centerData().getValue(row, center(ColumnTypeCenter::action)), L"");
    EXPECT_EQ(hoverInMiddle(row, ColumnTypeCenter::checkbox, 5, 20), kiv::HoverArea::none);
    EXPECT_FALSE(centerData().getCellToolTip(row, center(ColumnTypeCenter::category)));
    dragInMiddle(row, row + 1, row, static_cast<kiv::HoverArea>(HoverAreaCenter::checkbox));
    EXPECT_TRUE(checks_.empty());
    for (kiv::Grid* grid : {left_, middle_, right_})
    {
        grid->Refresh();
        // Update() paints at once and not with a later event, so the painting happens within this
        // test, while the empty row is still there.
        grid->Update(); // painting the empty row must not fail
    }
}

// The grids take their colours when they are made, so the theme is dark before. Last of the grid
// tests: the toolkit goes from light to dark, never back.
class DarkFileGrids : public FileGrids
{
protected:
    void SetUp() override
    {
        // Has to run before the base class creates the grids; colours that they have taken by then
        // would stay those of the light theme.
        kiv::changeColorTheme(kiv::ColorTheme::dark);
        FileGrids::SetUp();
    }
};

TEST_F(DarkFileGrids, everyRowsTextReadsOnItsBackground)
{
    show({{'f', "plain"}, {'l', "link"}, {'f', "excluded"}, {'f', "left-only", 'L'}, {'d', "Folder"}, {'f', "Folder/inside"}});
    tree_["excluded"].setActive(false);
    // The two data sources are of different classes, and an initializer list needs one type, so
    // both are cast to their common base.
    for (kiv::GridData* data : {static_cast<kiv::GridData*>(&leftData()), static_cast<kiv::GridData*>(&rightData())})
        for (size_t row = 0; row < data->getRowCount(); ++row)
        {
            const auto pairs = data->getTextColours(row);
            // Without this check a row that reported no colours would pass, because the loop below
            // would have nothing to compare.
            EXPECT_FALSE(pairs.empty()) << row;
            for (const auto& [text, back] : pairs)
                EXPECT_GE(kiv::getContrastRatio(text, back), 4.5)
                    << "row " << row << ": " << text.GetAsString(wxC2S_HTML_SYNTAX) << " on " << back.GetAsString(wxC2S_HTML_SYNTAX);
        }
}

TEST(FileGridPictures, everyNamedPictureIsInTheArchiveAndSizesTheMiddleColumns)
{
    // Loaded before init, because the middle columns get their default widths from the pictures.
    // This test uses no fixture, so it also has to release the archive itself at the end.
    kiv::loadImageResources(kiv::PathString(MW_BINARY_DIR "/Resources/Icons.zip"));
    std::vector<std::string_view> names{"checkbox_true", "checkbox_false", "checkbox_true_hover", "checkbox_false_hover", "notch",
                                        "compare",       "start_sync",     "sort_ascending",      "sort_descending",      "file_minus_16",
                                        "file_minus_20", "file_minus_48",  "file_minus_128"};
    // Goes through the operations by number, 0 to 14, and takes two picture names for each. With
    // the nine categories below and the 13 names above that makes 61 pictures. An operation or
    // category added to the enums needs a higher limit here to be covered.
    for (int op = 0; op <= 14; ++op)
    {
        names.push_back(getSyncOpImageName(static_cast<SyncOperation>(op)));
        names.push_back(getSyncOpTooltipImageName(static_cast<SyncOperation>(op)));
    }
    for (int category = 0; category <= 8; ++category)
    {
        names.push_back(getCategoryImageName(static_cast<CompareCategory>(category)));
        names.push_back(getCategoryTooltipImageName(static_cast<CompareCategory>(category)));
    }
    for (std::string_view name : names)
        EXPECT_TRUE(kiv::loadImage(name).IsOk()) << name;

    auto* frame = new wxFrame(nullptr, wxID_ANY, L"pictures");
    kiv::Grid& left = *new kiv::Grid(frame);
    kiv::Grid& middle = *new kiv::Grid(frame);
    kiv::Grid& right = *new kiv::Grid(frame);
    filegrid::init(left, middle, right);
    const auto width = [](std::string_view name) { return kiv::loadImage(name).GetWidth(); };
    // The widths follow from the pictures: the checkbox plus 3 pixels, the category picture with
    // room for a sort marker on both sides and the notch, and three action pictures side by side,
    // one for each third of the cell.
    const std::vector<int> expected{width("checkbox_true") + 3, 2 * width("sort_ascending") + width("cat_left_only_sicon") + width("notch"),
                                    3 * width("so_create_left_sicon")};
    std::vector<int> widths;
    for (const kiv::ColumnAttribute& c : middle.getColumnConfig())
        widths.push_back(c.offset);
    EXPECT_EQ(widths, expected);
    // The middle grid is exactly as wide as its three columns, so no empty strip is left beside
    // them.
    EXPECT_EQ(middle.GetSize().x, expected[0] + expected[1] + expected[2]);

    filegrid::setupIcons(left, middle, right, false, IconSize::small);
    EXPECT_TRUE(static_cast<GridDataLeft&>(*left.getDataSource()).getIconManager().minusOverlay.IsSameAs(kiv::loadImage("file_minus_16")));
    // The order matters: the frame and its grids, which hold pictures, are really gone once the
    // events have been pumped, and only then are the image resources released.
    frame->Destroy();
    kiv::pumpEventsFor(std::chrono::milliseconds(0));
    kiv::releaseImageResources();
}

namespace
{
// Through the X server, as the user moves it; the toolkit has seen the move when this returns.
void movePointerTo(wxWindow& window, wxPoint clientPos)
{
    const wxPoint screen = window.ClientToScreen(clientPos);
    wxUIActionSimulator().MouseMove(screen);
    ASSERT_TRUE(kiv::test::waitForPointer(screen, false));
}

// The tooltip window is made as a child of the grid, so it can be found by its type among the
// children. The result is null as long as no tooltip has been created. Once there it is shown and
// hidden, so callers also have to ask whether it is visible.
kiv::Tooltip::TooltipDlgGenerated* findCellTooltip(wxWindow& grid)
{
    for (wxWindow* child : grid.GetChildren())
        if (auto* tip = dynamic_cast<kiv::Tooltip::TooltipDlgGenerated*>(child))
            return tip;
    return nullptr;
}

// A window without a tooltip and one with an empty tooltip both give an empty string, so the tests
// don't depend on how the grid takes a tip away.
std::wstring toolTipOf(const wxWindow& window)
{
    const wxToolTip* tip = window.GetToolTip();
    return tip ? tip->GetTip().ToStdWstring() : std::wstring();
}
}

TEST_F(FileGrids, theMiddleTooltipShowsItsLinesAsLinesAndGoesWithTheRowsUnderThePointer)
{
    show({{'f', "a\tb", 'L'}});
    // The pointer is placed by screen position, so the window must have reached its final place
    // first. If it moved later, the pointer would stand over something else.
    ASSERT_TRUE(kiv::test::waitUntilSettled(*frame_));
    wxWindow& cells = middle_->getCellArea();
    // The checkbox column takes up x 0 to 19 and the category column 20 to 59, so 40 is in its
    // middle. Half a row height down lies within the first row.
    movePointerTo(cells, {40, middle_->getRowHeight() / 2}); // the category column
    kiv::Tooltip::TooltipDlgGenerated* tip = findCellTooltip(*middle_);
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return tip->IsShownOnScreen(); }));
    const std::wstring text = tip->tipText->GetLabelText().ToStdWstring();
    // A position of 0 means that the text starts with the category and a real line break. The
    // symbol for a break, U+240A, must not appear: control characters are made visible in the
    // item's name only, like the tab here, and not in the tooltip's own layout.
    EXPECT_EQ(text.find(getCategoryText(CompareCategory::leftOnly) + L"\n"), 0u) << "a line of its own";
    EXPECT_EQ(text.find(L'\u240A'), std::wstring::npos);
    EXPECT_NE(text.find(L"a\u2409b"), std::wstring::npos) << "the name's tab stays visible";

    show({}); // other rows, the pointer still there
    EXPECT_TRUE(kiv::pumpEventsUntil([&] { return !tip->IsShownOnScreen(); })) << "a tip of a row that is gone";
}

TEST_F(FileGrids, aSideGridsCellTipGoesWithItsRowAndWhenADialogCoversThePointer)
{
    show({{'f', "a.txt", 'L'}, {'f', "b.txt", 'L'}});
    ASSERT_TRUE(kiv::test::waitUntilSettled(*frame_));
    wxWindow& cells = left_->getCellArea();
    const wxPoint onFirstRow(30, left_->getRowHeight() / 2);
    movePointerTo(cells, onFirstRow);
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return !toolTipOf(cells).empty(); }));

    // A dialog opens over the pointer and closes again; the pointer never moves.
    const wxPoint dialogPos = cells.ClientToScreen(onFirstRow) - wxPoint(20, 20);
    auto* dialog = new wxDialog(frame_, wxID_ANY, L"over the grid", wxDefaultPosition, wxSize(200, 120));
    dialog->Show();
    ASSERT_TRUE(kiv::test::waitUntilShown(*dialog));
    dialog->Move(dialogPos); // the window manager places a dialog by its own rule until it is mapped
    ASSERT_TRUE(kiv::test::waitUntilPlacedAt(*dialog, dialogPos));
    ASSERT_TRUE(dialog->GetScreenRect().Contains(wxGetMousePosition()));
    EXPECT_TRUE(kiv::pumpEventsUntil([&] { return toolTipOf(cells).empty(); })) << "a tip under a dialog";
    dialog->Destroy();
    // Destroy() takes effect later, so this waits until the frame no longer lists the dialog. The
    // pointer is only compared here and never followed, as the dialog may already be deleted.
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return !frame_->GetChildren().Member(dialog); }));
    // Leaves time for a tip to come back. None may, because closing the dialog isn't a movement of
    // the pointer; only the move below brings the tip again.
    kiv::pumpEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(toolTipOf(cells), L"");

    movePointerTo(cells, onFirstRow + wxPoint(5, 0));
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return !toolTipOf(cells).empty(); }));
    show({}); // other rows, the pointer still there
    EXPECT_TRUE(kiv::pumpEventsUntil([&] { return toolTipOf(cells).empty(); })) << "a tip of a row that is gone";
}
