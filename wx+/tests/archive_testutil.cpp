/*
 * Makes the input files of archive tests, one helper by running a Python script through the shell,
 * the other by saving a wxImage. Both report trouble with fatal gtest assertions, which leave only
 * the helper: the calling test runs on unless it checks for failure itself.
 */
#include "wx+/tests/archive_testutil.h"

#include "wx+/tests/image_testutil.h"

#include <gtest/gtest.h>

#include <wx/image.h>

#include <cstdlib>

namespace kiv::test
{
namespace
{
std::string shellQuote(const std::string& s)
{
    // Within single quotes the shell takes every character literally except the quote itself,
    // which has to be closed, escaped and reopened: a'b becomes 'a'\''b'.
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}
}

void makeTestZip(const std::string& zipPath, const std::vector<std::string>& entriesAndOptions)
{
    std::string command = "/usr/bin/python3 " + shellQuote(std::string(MW_SOURCE_DIR) + "/wx+/tests/make_test_zip.py") + " " + shellQuote(zipPath);
    for (const std::string& arg : entriesAndOptions)
        command += " " + shellQuote(arg);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

void writeSolidPng(const std::string& path, int width, int height, unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
    // wxImage saves a PNG only with its handler registered. AddHandler takes ownership of the
    // object, and the check keeps repeated calls from adding a second one.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    ASSERT_TRUE(solidImage(width, height, r, g, b, a).SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
}
}
