// searchGridText over 1,000,000 rows of three ASCII columns against std::wstring::find on the same texts
// held in a vector, measured in the same run (medians of rounds taken in turns): the search costs little
// more than the plain find over the texts the data source shows it, and the search over the same texts
// copied out of a data source that builds them is shown beside. The same case-blind search over names of
// other scripts, each against the find over its own texts, stays within a small factor too: such names
// are folded without ICU.
#include "bench/bench_registry.h"
#include "bench/gui/bench_gui_start.h"

#include "ui/widgets/grid_search.h"

#include <wx/frame.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace
{
constexpr size_t rowCount = 1'000'000;
constexpr int columnCount = 3;

struct Script
{
    const char* name;
    const wchar_t* folder;
};
const Script ascii{"ASCII", L"/home/user/folder "};
const Script otherScripts[] = {
    {"Latin-1", L"/home/us\u00E9r/f\u00F6lder "},
    {"Latin Extended, Turkish, German", L"/\u0130stanbul/\u0131\u015F\u0131k/Stra\u00DFe "},
    {"Greek", L"/\u03C3\u03C0\u03AF\u03C4\u03B9/\u03C6\u03AC\u03BA\u03B5\u03BB\u03BF\u03C2 "},
    {"Cyrillic", L"/\u0434\u043E\u043C/\u043F\u0430\u043F\u043A\u0430 "},
    {"CJK", L"/\u30DB\u30FC\u30E0/\u7528\u6237/\u6587\u4EF6\u5939 "},
    {"Devanagari (with marks)", L"/\u0939\u093F\u0928\u094D\u0926\u0940/\u092B\u093C\u093E\u0907\u0932 "},
    {"emoji", L"/\U0001F4C1 folder/\U0001F389 party "},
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

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.size() % 2 ? values[values.size() / 2] : (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2;
}

double secondsOf(const std::function<void()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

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
        return secondsOf([&] {
            size_t hits = 0;
            for (const std::wstring& text : texts)
                hits += text.find(needle) != std::wstring::npos;
            found = found + hits;
        });
    };
    // What the data interface alone costs: each text copied out, as getValue hands it, then found.
    const auto copyPeer = [&](const std::vector<std::wstring>& texts) {
        return secondsOf([&] {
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
        const double seconds = secondsOf([&] { row = mrq::searchGridText(*grid, needle, true, 0, rowCount, searchCase); });
        grid->setDataSource(nullptr);
        allFound = allFound && row == -1;
        return seconds;
    };

    std::printf("1,000,000 rows x 3 columns, no match, medians of %d rounds in turns\n", rounds);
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
        const double peerMedian = medianOf(peerSeconds);
        const double respectedRatio = medianOf(respectedSeconds) / peerMedian;
        const double ignoredRatio = medianOf(ignoredSeconds) / peerMedian;
        withinLimits = std::max(respectedRatio, ignoredRatio) <= 2;
        std::printf("%-44s %8.1f ms\n", "ASCII: std::wstring::find over a vector (peer)", peerMedian * 1e3);
        std::printf("%-44s %8.1f ms  %5.2fx peer\n", "  copy of each text, then find", medianOf(copySeconds) * 1e3,
                    medianOf(copySeconds) / peerMedian);
        std::printf("%-44s %8.1f ms  %5.2fx peer (limit 2x)\n", "  searchGridText, case respected", medianOf(respectedSeconds) * 1e3,
                    respectedRatio);
        std::printf("%-44s %8.1f ms  %5.2fx peer (limit 2x)\n", "  searchGridText, case ignored", medianOf(ignoredSeconds) * 1e3,
                    ignoredRatio);
        std::printf("%-44s %8.1f ms  %5.2fx peer\n", "  the same, each text copied out", medianOf(copiedSeconds) * 1e3,
                    medianOf(copiedSeconds) / peerMedian);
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
        const double ratio = medianOf(ignoredSeconds) / medianOf(peerSeconds);
        withinLimits = withinLimits && ratio <= 3;
        std::printf("%-44s %8.1f ms  %5.2fx its peer (%.1f ms; limit 3x)\n", (std::string(script.name) + ", case ignored").c_str(),
                    medianOf(ignoredSeconds) * 1e3, ratio, medianOf(peerSeconds) * 1e3);
    }
    frame->Destroy();
    return withinLimits && allFound && found == 0 ? 0 : 1;
}

const mwbench::BenchCommand gridSearchCommand{"gridsearch", "[ROUNDS]: grid text search over 1,000,000 rows against std::wstring::find",
                                              runGridSearch};
}
