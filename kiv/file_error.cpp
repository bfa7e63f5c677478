/*
 * Puts paths in double quotes for messages, converting a PathString to wide text first, and raises
 * the std::logic_error behind KIV_CHECK_CONTRACT.
 */
#include "kiv/file_error.h"

#include "kiv/utf.h"

#include <stdexcept>

namespace kiv
{
std::wstring quotePath(const std::wstring& path)
{
    return L'"' + path + L'"';
}

std::wstring quotePath(const PathString& path)
{
    return quotePath(utfConvert<std::wstring>(path));
}

namespace impl
{
void throwContractViolation(const char* sourceFile, int line)
{
    throw std::logic_error(std::string(sourceFile) + "[" + std::to_string(line) + "] Contract violation!");
}
}
}
