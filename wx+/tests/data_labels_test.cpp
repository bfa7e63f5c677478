// A name or path set as a label with its '&' taken for a mnemonic loses it ("Tom & Jerry.txt" shows as
// "Tom  Jerry.txt"): the window code sets data with SetLabelText. Here every label the sources set with
// mnemonics (SetLabel, and the labelled controls' constructors) must be a translated or literal text,
// or one of the few parameters that carry such a text through.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
// The argument that starts at pos, up to the comma or parenthesis that ends it at its own level.
std::string argumentAt(const std::string& text, size_t pos)
{
    int depth = 0;
    bool inString = false;
    size_t end = pos;
    for (; end < text.size(); ++end)
    {
        const char c = text[end];
        if (inString)
        {
            if (c == '\\')
                ++end;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
            inString = true;
        else if (c == '(')
            ++depth;
        else if (c == ')' || c == ',')
        {
            if (depth == 0)
                break;
            if (c == ')')
                --depth;
        }
    }
    std::string argument = text.substr(pos, end - pos);
    argument.erase(0, argument.find_first_not_of(" \n"));
    return argument;
}

bool isTextWithMnemonics(const std::string& argument)
{
    for (const char* start : {"L\"", "\"", "tr(", "translate(", "kiv::translate(", "wxEmptyString", "wxString()"})
        if (argument.starts_with(start))
            return true;
    return argument.find("translate(L\"") != std::string::npos; // a choice between translated texts
}

TEST(DataLabels, labelsSetWithMnemonicsAreTextsOfTheProgram)
{
    // Split, so that this file does not find itself.
    const std::string setLabel = std::string("SetLabel") + "(";
    const std::regex labelledControl(std::string("new wx(StaticText|CheckBox|RadioButton|Button)\\(") + "[^,;]*,[^,;]*,");
    // Labels of buttons and check boxes handed through with their mnemonic.
    const std::set<std::string> passedThrough = {"wx+/buttons.cpp: label",
                                                 "wx+/popup_dialog.cpp: cfg.checkBoxLabel",
                                                 "wx+/popup_dialog.cpp: labelAccept",
                                                 "wx+/popup_dialog.cpp: labelAcceptAll",
                                                 "wx+/popup_dialog.cpp: labelDecline",
                                                 "monitor/window/tray_icon.cpp: entry.label"};
    const fs::path root = MW_SOURCE_DIR;

    std::vector<std::string> offenders;
    for (const char* folder : {"ui", "wx+", "monitor"})
        for (auto it = fs::recursive_directory_iterator(root / folder); it != fs::recursive_directory_iterator(); ++it)
        {
            // Tests and shots set sample texts of their own.
            if (it->is_directory() && (it->path().filename() == "tests" || it->path().filename() == "shots"))
            {
                it.disable_recursion_pending();
                continue;
            }
            const std::string ext = it->path().extension().string();
            if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h"))
                continue;
            std::ifstream in(it->path());
            std::stringstream content;
            content << in.rdbuf();
            const std::string text = content.str();
            const std::string file = fs::relative(it->path(), root).string();

            std::vector<std::string> arguments;
            for (size_t pos = text.find(setLabel); pos != std::string::npos; pos = text.find(setLabel, pos + 1))
                arguments.push_back(argumentAt(text, pos + setLabel.size()));
            for (auto match = std::sregex_iterator(text.begin(), text.end(), labelledControl); match != std::sregex_iterator(); ++match)
                arguments.push_back(argumentAt(text, match->position() + match->length()));
            for (const std::string& argument : arguments)
                if (!isTextWithMnemonics(argument) && !passedThrough.contains(file + ": " + argument))
                    offenders.push_back(file + ": " + argument);
        }
    EXPECT_TRUE(offenders.empty()) << "set these with SetLabelText: " << testing::PrintToString(offenders);
}
}
