// Item macros in every place a shell reads a word: hostile values arrive byte for byte through
// /bin/sh and never run, also inside $(…), `…` and ${…}.
#include "base/config/item_macros.h"

#include "kiv/shell_execute.h"
#include "kiv/string_tools.h"
#include "kiv/tests/sandbox_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;

// Each value goes through each command line, so a quoting mistake that shows only for one
// character in one context is still caught, and the failure message names both.
TEST(ItemMacros, valuesInSubstitutionsArriveByteExactThroughTheShell)
{
    // No value ends in a line feed: $(…) and `…` strip trailing ones, so such a value could not
    // come back complete.
    const std::vector<std::string> hostile = {"a b",       "$(touch x)", "`touch y`", "it's",      "say \"hi\"", "back\\slash", "new\nline",
                                              "$HOME",     "-n",         "a}b",       "a)b",       "\\`",        "x'; touch q; '", "tab\there",
                                              "}\"'`$(("};
    // %v% stands for the macro; the output is [value] with the text around it
    const struct
    {
        const char* commandLine;
        // printf repeats its format for each argument, so a value split into two words would show
        // as an extra pair of brackets. The last case passes three words and gets three pairs.
        const char* expected;
    } cases[] = {
        {"printf '[%s]' \"$(printf %s %item_path%)\"", "[%v]"},
        {"printf '[%s]' \"$(printf %s \"%item_path%\")\"", "[%v]"},
        {"printf '[%s]' \"$(printf %s 'in %item_path%')\"", "[in %v]"},
        {"printf '[%s]' \"$(printf %s \"in %item_path%\")\"", "[in %v]"},
        {"printf '[%s]' $(printf %s%s \"\" \"in %item_path%\" | od -An -tx1 | tr -d ' \\n')", "[hex]"},
        {"printf '[%s]' \"$(printf %s \"$(printf %s %item_path%)\")\"", "[%v]"},
        {"printf '[%s]' \"$( : $((1 + (2))); printf %s %item_path%)\"", "[%v]"},
        {"printf '[%s]' \"`printf %s %item_path%`\"", "[%v]"},
        {"printf '[%s]' \"`printf %s \"in %item_path%\"`\"", "[in %v]"},
        {"printf '[%s]' \"`printf %s 'in %item_path%'`\"", "[in %v]"},
        {"printf '[%s]' \"${unset_variable:-%item_path%}\"", "[%v]"},
        {"printf '[%s]' \"${unset_variable:-in %item_path%}\"", "[in %v]"},
        {"printf '[%s]' ${unset_variable:-%item_path%}", "[%v]"},
        {"printf '[%s]' \"$(printf %s \"${unset_variable:-%item_path%}\")\"", "[%v]"},
        {"printf '[%s]' \"$(printf %s %item_path%)\" '%item_path%' after", "[%v][%v][after]"},
    };
    const kiv::test::TempFolder tmp;
    for (const auto& c : cases)
        for (const std::string& value : hostile)
        {
            // The callback gets the macro name with its percent signs and answers with a list: one
            // item for %item_path%, none for another name.
            const PathString expanded = expandItemMacros(PathString(c.commandLine), [&](std::string_view macro) {
                return macro == "%item_path%" ? std::vector<PathString>{PathString(value)} : std::vector<PathString>{};
            });
            // The command starts in the empty temp folder, so a file made by an escaped touch
            // lands where the last check looks. With && nothing runs elsewhere if cd fails.
            const std::string command = "cd '" + tmp.path() + "' && " + std::string(expanded.view());
            const kiv::ConsoleResult result = kiv::runConsoleCommand("/bin/sh", {"-c", kiv::Utf8String(command.c_str())}, 10'000);
            // "[hex]" holds no %v and passes through unchanged, which is how the branch below
            // recognises it.
            std::string expected = kiv::replaceCopy(std::string(c.expected), "%v", value);
            if (expected == "[hex]") // a word that takes the value through a pipe: its bytes in hex
            {
                // Hex digits contain no white space, so the unquoted $(…) stays one word. The
                // value "a b" becomes "in a b" and is expected as [696e20612062].
                expected = "[";
                for (const char ch : "in " + value)
                {
                    char hex[3];
                    // Two digits and the terminating null fill the buffer. Without the cast a
                    // negative char would be widened to a longer number.
                    std::snprintf(hex, sizeof(hex), "%02x", static_cast<unsigned char>(ch));
                    expected += hex;
                }
                expected += "]";
            }
            EXPECT_EQ(result.output, expected) << c.commandLine << " with " << value << " => " << expanded.c_str();
        }
    EXPECT_EQ(kiv::test::listFolderNames(tmp.path()), std::vector<std::string>()) << "a value ran a command";
}
