// ctest-labels: gui
// Numbers in every shot read as the program writes them. Shown in a locale that groups digits with
// '.', no text a user reads groups them with ',' (a count written past the locale's grouping), and no
// graph labels an axis with an exponent ("4e+09" beside "8.00 GB").
#include "wx+/shots/shot_registry.h"

#include "kiv/format_unit.h"
#include "kiv/tests/child_process_testutil.h"
#include "kiv/tests/environment_testutil.h"
#include "wx+/graph.h"
#include "wx+/grid.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/anybutton.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include <regex>
#include <string>
#include <vector>

using namespace kiv;

namespace
{
// The text is kept wide because the patterns it is searched with are wide; the place goes into the
// failure message only.
struct ShownText
{
    std::string where;
    std::wstring text;
};

std::string utf8(const wxString& text)
{
    return text.utf8_string();
}

void collectGraphTexts(const Graph2D& graph, std::vector<ShownText>& texts, std::vector<ShownText>& axisLabels)
{
    // Labels come from the scene the graph reports, so the check sees the strings as the graph
    // formatted them. Corner texts go with the ordinary texts, as only axis labels are also
    // searched for exponents.
    const GraphScene& scene = graph.lastScene();
    for (const GraphScene::Text& label : scene.labels)
        axisLabels.push_back({"graph label", label.text});
    for (const GraphScene::Text& corner : scene.cornerTexts)
        texts.push_back({"graph corner", corner.text});
}

void collectGridTexts(Grid& grid, std::vector<ShownText>& texts)
{
    // Without a data source there is nothing to ask for values, and the loop below would go
    // through a null pointer.
    if (!grid.getDataSource())
        return;
    // A rectangle at the origin with the cell area's client size limits the check to rows in view;
    // the row at the range's end is not part of it.
    const RowRange rows = grid.getVisibleRows(wxRect(wxPoint(0, 0), grid.getCellArea().GetClientSize()));
    for (size_t row = rows.first; row < rows.end; ++row)
        for (const ColumnAttribute& column : grid.getColumnConfig())
            if (column.visible)
                texts.push_back({"grid row " + std::to_string(row), grid.getDataSource()->getValue(row, column.type)});
}

// The texts of the controls on screen, and the graphs' axis labels apart.
void collectTexts(wxWindow& window, std::vector<ShownText>& texts, std::vector<ShownText>& axisLabels)
{
    for (wxWindow* child : window.GetChildren())
    {
        // The skip comes before the recursion, so a hidden panel drops its whole subtree.
        if (child->IsTopLevel() || !child->IsShownOnScreen())
            continue;
        const std::string name = utf8(child->GetClassInfo()->GetClassName()) + " \"" + utf8(child->GetName()) + '"';
        if (dynamic_cast<wxStaticText*>(child) || dynamic_cast<wxAnyButton*>(child) || dynamic_cast<wxCheckBox*>(child) ||
            dynamic_cast<wxRadioButton*>(child))
            texts.push_back({name, child->GetLabel().ToStdWstring()});
        if (auto* graph = dynamic_cast<Graph2D*>(child))
            collectGraphTexts(*graph, texts, axisLabels);
        if (auto* grid = dynamic_cast<Grid*>(child))
            collectGridTexts(*grid, texts);
        // Every control kept is also descended into, whichever of the casts above matched.
        collectTexts(*child, texts, axisLabels);
    }
}
}

TEST(ShotNumbers, countsFollowTheLocalesGroupingAndAxesItsFormats)
{
    const std::string locales = test::testLocaleFolder();
    ASSERT_FALSE(locales.empty()) << "localedef could not compile the test locales";
    test::ScopedEnv env("LOCPATH", locales);
    // LC_ALL takes precedence over LC_NUMERIC, so while it was set the German grouping below would
    // have no effect.
    env.set("LC_ALL", std::nullopt);
    env.set("LC_NUMERIC", "de_DE.UTF-8");
    ASSERT_EQ(formatNumber(1'234'567), L"1.234.567"); // the process reads the grouping once: here

    // A comma counts only between a digit and exactly three more: "1,234" and "12,345,678" match,
    // while "3,14" and "0,2500" do not.
    const std::wregex foreignGrouping(LR"(\d,\d{3}(?!\d))");
    const std::wregex exponent(LR"(\d[eE][+-]?\d)");
    for (const Shot& shot : registeredShots())
    {
        showShot(shot, [&](wxTopLevelWindow& window) {
            std::vector<ShownText> texts, axisLabels;
            // collectTexts looks only at a window's children, so the title has to be added here.
            texts.push_back({"title", window.GetTitle().ToStdWstring()});
            collectTexts(window, texts, axisLabels);
            for (const ShownText& t : texts)
                EXPECT_FALSE(std::regex_search(t.text, foreignGrouping))
                    << "shot " << shot.name << ", " << t.where << ": \"" << utf8(t.text) << "\" groups digits past the locale";
            // Axis labels are held to both patterns. Other texts are not searched for exponents,
            // as a digit, an e and a digit can follow each other in an ordinary name.
            for (const ShownText& label : axisLabels)
            {
                EXPECT_FALSE(std::regex_search(label.text, exponent)) << "shot " << shot.name << ": axis label \"" << utf8(label.text) << '"';
                EXPECT_FALSE(std::regex_search(label.text, foreignGrouping)) << "shot " << shot.name << ": axis label \"" << utf8(label.text) << '"';
            }
        });
    }
}
