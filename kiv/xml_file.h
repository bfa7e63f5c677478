// XML files: loading checks that the file starts with an XML declaration and parses it; saving writes
// the declaration, CR LF line breaks and an indent of four blanks, and leaves a file whose content is
// already the same untouched (its modification time stays). Every failure is a FileError naming the
// file; the row and column of a parse error are counted from 1 there.
//
//   "\xEF\xBB\xBF<?xml ..."  => loads        "<?xml\t..." (10 bytes or more) => "does not contain a valid configuration"
//   "<R/>" (under 10 bytes)  => loads: too short for the check
#pragma once

#include "kiv/path_string.h"
#include "kiv/xml_doc.h"

#include <sys/types.h>

#include <string>

namespace kiv
{
XmlDoc loadXml(const PathString& filePath); // throw FileError
// A new file gets newFileMode (subject to the umask); a rewritten one keeps its mode.
void saveXml(const XmlDoc& doc, const PathString& filePath, mode_t newFileMode = 0666); // throw FileError

// The whole file, refused as soon as its first 10 bytes show it is no XML file.
std::string readFileCheckedAsXml(const PathString& filePath); // throw FileError
}
