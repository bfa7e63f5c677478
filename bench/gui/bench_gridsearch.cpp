// searchGridText over 1,000,000 rows of three ASCII columns against std::wstring::find on the same texts
// held in a vector, measured in the same run (medians of rounds taken in turns): the search costs little
// more than the plain find over the texts the data source shows it, and the search over the same texts
// copied out of a data source that builds them is shown beside. The same case-blind search over names of
// other scripts, each against the find over its own texts, stays within a small factor too: such names
// are folded without ICU. Then the same through the main window's own left file grid over a comparison
// result of 1,000,000 rows, set up as the window sets it up (relative paths; the path and size columns it
// shows by default), against the find over the texts its cells show, each script with names of its own;
// and once more with all four columns shown, dates and extensions too. A long search is shared out to
// as many threads as the machine runs (the peer's find runs on one), except over the date column.
#include "bench/bench_registry.h"
#include "bench/gui/bench_gui_start.h"

#include "bench/bench_timing.h"
#include "bench/gui/bench_comparison.h"
#include "base/config/dpi_layout.h"
#include "kiv/utf.h"
#include "ui/grids/file_grid.h"
#include "ui/view/grid_column_attributes.h"
#include "ui/widgets/grid_search.h"

#include <wx/frame.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace
{
constexpr size_t rowCount = 1'000'000;
constexpr int columnCount = 3;

struct Script
{
    const char* name;
    const wchar_t* folder;
    const wchar_t* itemWord; // of the names of the folders and files in the main window's grid
};
const Script ascii{"ASCII", L"/home/user/folder ", L"file"};
const Script otherScripts[] = {
    {"Latin-1", L"/home/us\u00E9r/f\u00F6lder ", L"f\u00F6lder d\u00E9j\u00E0 vu"},
    {"Latin Extended, Turkish, German", L"/\u0130stanbul/\u0131\u015F\u0131k/Stra\u00DFe ", L"\u0130stanbul \u0131\u015F\u0131k Stra\u00DFe"},
    {"Greek", L"/\u03C3\u03C0\u03AF\u03C4\u03B9/\u03C6\u03AC\u03BA\u03B5\u03BB\u03BF\u03C2 ", L"\u03C6\u03AC\u03BA\u03B5\u03BB\u03BF\u03C2"},
    {"Cyrillic", L"/\u0434\u043E\u043C/\u043F\u0430\u043F\u043A\u0430 ", L"\u043F\u0430\u043F\u043A\u0430"},
    {"CJK", L"/\u30DB\u30FC\u30E0/\u7528\u6237/\u6587\u4EF6\u5939 ", L"\u6587\u4EF6\u5939 \u30DB\u30FC\u30E0"},
    {"Devanagari (with marks)", L"/\u0939\u093F\u0928\u094D\u0926\u0940/\u092B\u093C\u093E\u0907\u0932 ",
     L"\u092B\u093C\u093E\u0907\u0932 \u0939\u093F\u0928\u094D\u0926\u0940"},
    {"emoji", L"/\U0001F4C1 folder/\U0001F389 party ", L"\U0001F389 party"},
};

std::wstring cellText(size_t row, int col, const Script& script)
{
    return script.folder + std::to_wstring(col) + L"/file " + std::to_wstring(row) + L".txt";
}

// Hands out the texts of the vector, as a view hands out the texts of its rows, and shows them to the
// search without a copy.
class TextData : public kiv::GridData
{
public:
    explicit TextData(const std::vector<std::wstring>& texts) : texts_(texts) {}
    size_t getRowCount() const override { return texts_.size() / columnCount; }
    std::wstring getValue(size_t row, kiv::ColumnType colType) const override { return text(row, colType); }
    std::wstring_view viewValue(size_t row, kiv::ColumnType colType, std::wstring&) const override { return text(row, colType); }
    std::wstring getColumnLabel(kiv::ColumnType) const override { return L""; }
    bool allowsParallelReads(kiv::ColumnType) const override { return true; }

private:
    const std::wstring& text(size_t row, kiv::ColumnType colType) const { return texts_[row * columnCount + static_cast<int>(colType)]; }

    const std::vector<std::wstring>& texts_;
};

// The same texts, each copied out as from a data source that builds its texts.
class CopiedTextData : public TextData
{
public:
    using TextData::TextData;
    std::wstring_view viewValue(size_t row, kiv::ColumnType colType, std::wstring& storage) const override
    {
        return kiv::GridData::viewValue(row, colType, storage);
    }
};

std::vector<std::wstring> makeTexts(const Script& script)
{
    std::vector<std::wstring> texts;
    texts.reserve(rowCount * columnCount);
    for (size_t row = 0; row < rowCount; ++row)
        for (int col = 0; col < columnCount; ++col)
            texts.push_back(cellText(row, col, script));
    return texts;
}

// The three file grids of the main window, fed as the window feeds them.
class MainFileGrids
{
public:
    explicit MainFileGrids(wxWindow& parent) : left_(new kiv::Grid(&parent)), middle_(new kiv::Grid(&parent)), right_(new kiv::Grid(&parent))
    {
        mrq::filegrid::init(*left_, *middle_, *right_);
        mrq::filegrid::setupIcons(*left_, *middle_, *right_, false, mrq::IconSize::small);
        showColumns(false);
        for (kiv::Grid* grid : {left_, right_})
            mrq::filegrid::setItemPathForm(*grid, mrq::ItemPathFormat::relativePath);
    }

    // The window's default columns (path and size), or all four.
    void showColumns(bool all)
    {
        std::vector<mrq::ColAttribRim> columns = mrq::getFileGridDefaultColAttribs();
        for (mrq::ColAttribRim& column : columns)
            column.visible = column.visible || all;
        for (kiv::Grid* grid : {left_, right_})
            grid->setColumnConfig(mrq::toGridColumnAttributes(columns, columns));
    }

    void show(const std::shared_ptr<mrq::BaseFolderPair>& comparison)
    {
        mrq::filegrid::setData(*middle_, mrq::FolderComparison{comparison});
        mrq::filegrid::getDataView(*middle_).updateView([](const mrq::FileSystemObject&) { return true; });
    }
    void clear() { mrq::filegrid::setData(*middle_, {}); }

    kiv::Grid& left() { return *left_; }

    // What the left grid's visible cells show, row by row.
    std::vector<std::wstring> shownTexts() const
    {
        std::vector<std::wstring> texts;
        const kiv::GridData& data = *left_->getDataSource();
        for (size_t row = 0; row < data.getRowCount(); ++row)
            for (const kiv::ColumnAttribute& column : left_->getColumnConfig())
                if (column.visible)
                    texts.push_back(data.getValue(row, column.type));
        return texts;
    }

private:
    kiv::Grid* left_;
    kiv::Grid* middle_;
    kiv::Grid* right_;
};

int runGridSearch(const std::vector<std::string>& args)
{
    const int rounds = args.empty() ? 3 : std::max(1, std::stoi(args[0]));
    const mwbench::BenchGui gui("gridsearch");
    if (!gui.started())
        return 1;

    auto* frame = new wxFrame(nullptr, wxID_ANY, L"gridsearch");
    auto* grid = new kiv::Grid(frame);
    std::vector<kiv::ColumnAttribute> columns;
    for (int col = 0; col < columnCount; ++col)
        columns.push_back({kiv::ColumnType{col}, 100, 0, true});
    grid->setColumnConfig(columns);

    // The peer: std::wstring::find over the same texts in the vector.
    const std::wstring needle = L"NOT THERE";
    volatile size_t found = 0; // read, so that the peer's finds are not optimised away
    const auto peer = [&](const std::vector<std::wstring>& texts) {
        return mwbench::secondsOf([&] {
            size_t hits = 0;
            for (const std::wstring& text : texts)
                hits += text.find(needle) != std::wstring::npos;
            found = found + hits;
        });
    };
    // What the data interface alone costs: each text copied out, as getValue hands it, then found.
    const auto copyPeer = [&](const std::vector<std::wstring>& texts) {
        return mwbench::secondsOf([&] {
            size_t hits = 0;
            for (const std::wstring& text : texts)
            {
                const std::wstring copy = text;
                hits += copy.find(needle) != std::wstring::npos;
            }
            found = found + hits;
        });
    };
    bool allFound = true; // every search gave the row the texts hold: none
    const auto search = [&](const std::vector<std::wstring>& texts, mrq::SearchCase searchCase, bool copied = false) {
        grid->setDataSource(copied ? std::make_shared<CopiedTextData>(texts) : std::make_shared<TextData>(texts));
        int64_t row = 0;
        const double seconds = mwbench::secondsOf([&] { row = mrq::searchGridText(*grid, needle, true, 0, rowCount, searchCase); });
        grid->setDataSource(nullptr);
        allFound = allFound && row == -1;
        return seconds;
    };

    std::printf("1,000,000 rows x 3 columns, no match, medians of %d rounds in turns; a long search reads on up to %u threads\n", rounds,
                std::max(1u, std::thread::hardware_concurrency()));
    bool withinLimits = true;
    {
        const std::vector<std::wstring> texts = makeTexts(ascii);
        std::vector<double> peerSeconds, copySeconds, respectedSeconds, ignoredSeconds, copiedSeconds;
        for (int round = 0; round < rounds; ++round) // in turns, so that the machine's load falls on all alike
        {
            peerSeconds.push_back(peer(texts));
            copySeconds.push_back(copyPeer(texts));
            respectedSeconds.push_back(search(texts, mrq::SearchCase::respected));
            ignoredSeconds.push_back(search(texts, mrq::SearchCase::ignored));
            copiedSeconds.push_back(search(texts, mrq::SearchCase::ignored, true));
        }
        const double peerMedian = mwbench::median(peerSeconds);
        const double respectedRatio = mwbench::median(respectedSeconds) / peerMedian;
        const double ignoredRatio = mwbench::median(ignoredSeconds) / peerMedian;
        withinLimits = std::max(respectedRatio, ignoredRatio) <= 2;
        std::printf("%-44s %8.1f ms\n", "ASCII: std::wstring::find over a vector (peer)", peerMedian * 1e3);
        std::printf("%-44s %8.1f ms  %5.2fx peer\n", "  copy of each text, then find", mwbench::median(copySeconds) * 1e3,
                    mwbench::median(copySeconds) / peerMedian);
        std::printf("%-44s %8.1f ms  %5.2fx peer (limit 2x)\n", "  searchGridText, case respected", mwbench::median(respectedSeconds) * 1e3,
                    respectedRatio);
        std::printf("%-44s %8.1f ms  %5.2fx peer (limit 2x)\n", "  searchGridText, case ignored", mwbench::median(ignoredSeconds) * 1e3,
                    ignoredRatio);
        std::printf("%-44s %8.1f ms  %5.2fx peer\n", "  the same, each text copied out", mwbench::median(copiedSeconds) * 1e3,
                    mwbench::median(copiedSeconds) / peerMedian);
    }
    for (const Script& script : otherScripts) // one set of texts at a time: each takes half a gigabyte
    {
        const std::vector<std::wstring> texts = makeTexts(script);
        std::vector<double> peerSeconds, ignoredSeconds;
        for (int round = 0; round < rounds; ++round)
        {
            peerSeconds.push_back(peer(texts));
            ignoredSeconds.push_back(search(texts, mrq::SearchCase::ignored));
        }
        const double ratio = mwbench::median(ignoredSeconds) / mwbench::median(peerSeconds);
        withinLimits = withinLimits && ratio <= 3;
        std::printf("%-44s %8.1f ms  %5.2fx its peer (%.1f ms; limit 3x)\n", (std::string(script.name) + ", case ignored").c_str(),
                    mwbench::median(ignoredSeconds) * 1e3, ratio, mwbench::median(peerSeconds) * 1e3);
    }

    // The main window's own grid: each script's names in a comparison result of their own, one at a time.
    MainFileGrids mainGrids(*frame);
    const auto searchMain = [&](mrq::SearchCase searchCase) {
        int64_t row = 0;
        kiv::Grid& grid = mainGrids.left();
        const double seconds = mwbench::secondsOf([&] { row = mrq::searchGridText(grid, needle, true, 0, grid.getRowCount(), searchCase); });
        allFound = allFound && row == -1;
        return seconds;
    };
    std::printf("The main window's left file grid, 1,000,000 rows of relative paths, the path and size columns\n");
    const auto measureMain = [&](const Script& script, bool allColumns) {
        const std::string word = kiv::utfConvert<std::string>(std::wstring(script.itemWord));
        const std::shared_ptr<mrq::BaseFolderPair> comparison = mwbench::makeComparison(rowCount, word, word);
        mainGrids.showColumns(allColumns);
        mainGrids.show(comparison);
        const std::vector<std::wstring> texts = mainGrids.shownTexts();
        std::vector<double> peerSeconds, respectedSeconds, ignoredSeconds;
        for (int round = 0; round < rounds; ++round)
        {
            peerSeconds.push_back(peer(texts));
            respectedSeconds.push_back(searchMain(mrq::SearchCase::respected));
            ignoredSeconds.push_back(searchMain(mrq::SearchCase::ignored));
        }
        mainGrids.clear();
        struct Ratios
        {
            double peer, respected, ignored;
        };
        const double peerMedian = mwbench::median(peerSeconds);
        return Ratios{peerMedian, mwbench::median(respectedSeconds) / peerMedian, mwbench::median(ignoredSeconds) / peerMedian};
    };
    {
        const auto ratios = measureMain(ascii, false);
        withinLimits = withinLimits && std::max(ratios.respected, ratios.ignored) <= 2;
        std::printf("%-44s %8.1f ms\n", "ASCII: std::wstring::find over the cells (peer)", ratios.peer * 1e3);
        std::printf("%-44s %8.1f ms  %5.2fx peer (limit 2x)\n", "  searchGridText, case respected", ratios.respected * ratios.peer * 1e3,
                    ratios.respected);
        std::printf("%-44s %8.1f ms  %5.2fx peer (limit 2x)\n", "  searchGridText, case ignored", ratios.ignored * ratios.peer * 1e3, ratios.ignored);
    }
    for (const Script& script : otherScripts)
    {
        const auto ratios = measureMain(script, false);
        withinLimits = withinLimits && std::max(ratios.respected, ratios.ignored) <= 3;
        std::printf("%-44s %8.1f ms  %5.2fx its peer (%.1f ms; limit 3x), case respected %5.2fx\n",
                    (std::string(script.name) + ", case ignored").c_str(), ratios.ignored * ratios.peer * 1e3, ratios.ignored,
                    ratios.peer * 1e3, ratios.respected);
    }
    {
        const auto ratios = measureMain(ascii, true);
        std::printf("%-44s %8.1f ms\n", "ASCII, all four columns: find (peer)", ratios.peer * 1e3);
        std::printf("%-44s %8.1f ms  %5.2fx peer\n", "  searchGridText, case ignored", ratios.ignored * ratios.peer * 1e3, ratios.ignored);
    }

    frame->Destroy();
    return withinLimits && allFound && found == 0 ? 0 : 1;
}

const mwbench::BenchCommand gridSearchCommand{"gridsearch", "[ROUNDS]: grid text search over 1,000,000 rows against std::wstring::find",
                                              runGridSearch};
}
