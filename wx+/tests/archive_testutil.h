// Test data for the archive readers: ZIP archives written by make_test_zip.py (sound or damaged on
// purpose) and PNG pictures of one colour.
#pragma once

#include <string>
#include <vector>

namespace kiv::test
{
// entries as make_test_zip.py takes them: "name=file", "name:text", "folder/"; options such as
// "--bad-crc", "name" or "--truncate", "40". Fails the test when the script fails.
void makeTestZip(const std::string& zipPath, const std::vector<std::string>& entriesAndOptions);

// A PNG file of width x height pixels of one colour with alpha.
void writeSolidPng(const std::string& path, int width, int height, unsigned char r, unsigned char g, unsigned char b,
                   unsigned char a = 255);
}
