// searchGridText over 1,000,000 rows of three ASCII columns against std::wstring::find on the same texts
// held in a vector, measured in the same run: the search costs little more than the plain find over the
// texts the data source hands out. The same search over non-ASCII texts (normal form and upper case by
// ICU) is reported beside it.
#include "bench/bench_registry.h"
#include "bench/gui/bench_gui_start.h"

#include "ui/widgets/grid_search.h"

#include <wx/frame.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr size_t rowCount = 1'000'000;
constexpr int columnCount = 3;

std::wstring cellText(size_t row, int col, bool ascii)
{
    return (ascii ? L"/home/user/folder " : L"/home/us\u00E9r/f\u00F6lder ") + std::to_wstring(col) + L"/file " + std::to_wstring(row) + L".txt";
}

// Hands out the texts of the vector, as a view hands out the texts of its rows.
class TextData : public kiv::GridData
{
public:
    explicit TextData(const std::vector<std::wstring>& texts) : texts_(texts) {}
    size_t getRowCount() const override { return texts_.size() / columnCount; }
    std::wstring getValue(size_t row, kiv::ColumnType colType) const override { return texts_[row * columnCount + static_cast<int>(colType)]; }
    std::wstring getColumnLabel(kiv::ColumnType) const override { return L""; }

private:
    const std::vector<std::wstring>& texts_;
};

std::vector<std::wstring> makeTexts(bool ascii)
{
    std::vector<std::wstring> texts;
    texts.reserve(rowCount * columnCount);
    for (size_t row = 0; row < rowCount; ++row)
        for (int col = 0; col < columnCount; ++col)
            texts.push_back(cellText(row, col, ascii));
    return texts;
}

double secondsOf(const std::function<void()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int runGridSearch(const std::vector<std::string>& args)
{
    const int rounds = args.empty() ? 3 : std::stoi(args[0]);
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
    const std::vector<std::wstring> asciiTexts = makeTexts(true);
    const std::vector<std::wstring> unicodeTexts = makeTexts(false);
    volatile size_t found = 0; // read, so that the peer's finds are not optimised away
    const auto peer = [&](bool ascii) {
        return secondsOf([&] {
            size_t hits = 0;
            for (const std::wstring& text : ascii ? asciiTexts : unicodeTexts)
                hits += text.find(needle) != std::wstring::npos;
            found = hits;
        });
    };
    // What the data interface alone costs: each text copied out, as getValue hands it, then found.
    const auto copyPeer = [&] {
        return secondsOf([&] {
            size_t hits = 0;
            for (const std::wstring& text : asciiTexts)
            {
                const std::wstring copy = text;
                hits += copy.find(needle) != std::wstring::npos;
            }
            found = found + hits;
        });
    };
    const auto search = [&](bool ascii, mrq::SearchCase searchCase) {
        grid->setDataSource(std::make_shared<TextData>(ascii ? asciiTexts : unicodeTexts));
        int64_t row = 0;
        const double seconds = secondsOf([&] { row = mrq::searchGridText(*grid, needle, true, 0, rowCount, searchCase); });
        return row == -1 ? seconds : -1;
    };

    double peerSeconds = 0, copySeconds = 0, respectedSeconds = 0, ignoredSeconds = 0, unicodePeer = 0, unicodeSeconds = 0;
    for (int round = 0; round < rounds; ++round) // in turns, so that the machine's load falls on all alike
    {
        peerSeconds += peer(true);
        copySeconds += copyPeer();
        respectedSeconds += search(true, mrq::SearchCase::respected);
        ignoredSeconds += search(true, mrq::SearchCase::ignored);
    }
    unicodePeer = peer(false);
    unicodeSeconds = search(false, mrq::SearchCase::ignored);
    frame->Destroy();

    const double ratio = std::max(respectedSeconds, ignoredSeconds) / peerSeconds;
    std::printf("1,000,000 rows x 3 columns, no match, %d rounds in turns\n", rounds);
    std::printf("%-40s %8.1f ms\n", "std::wstring::find over a vector (peer)", peerSeconds * 1e3 / rounds);
    std::printf("%-40s %8.1f ms  %5.2fx peer\n", "copy of each text, then find", copySeconds * 1e3 / rounds, copySeconds / peerSeconds);
    std::printf("%-40s %8.1f ms  %5.2fx peer\n", "searchGridText, case respected", respectedSeconds * 1e3 / rounds, respectedSeconds / peerSeconds);
    std::printf("%-40s %8.1f ms  %5.2fx peer (limit 2x)\n", "searchGridText, case ignored", ignoredSeconds * 1e3 / rounds, ignoredSeconds / peerSeconds);
    std::printf("%-40s %8.1f ms  %5.2fx its peer (reported)\n", "non-ASCII texts, case ignored", unicodeSeconds * 1e3, unicodeSeconds / unicodePeer);
    return respectedSeconds > 0 && ignoredSeconds > 0 && found == 0 && ratio <= 2 ? 0 : 1;
}

const mwbench::BenchCommand gridSearchCommand{"gridsearch", "[ROUNDS]: grid text search over 1,000,000 rows against std::wstring::find",
                                              runGridSearch};
}
