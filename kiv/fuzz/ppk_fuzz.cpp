// PuTTY key files on arbitrary bytes: conversion either succeeds with a PEM key or fails with SysError;
// anything else (a crash, a sanitizer report, another exception) is a fault. An input may start with
// "PASS:<passphrase>\n". Argon2 costs are capped here: large but valid costs are slow, not faulty.
#include "kiv/putty_key.h"
#include "kiv/sys_error.h"

#include <cstdlib>
#include <string_view>

namespace
{
bool argon2CostIsSmall(std::string_view content)
{
    const struct
    {
        std::string_view prefix;
        int64_t limit;
    } caps[] = {{"Argon2-Memory: ", 256}, {"Argon2-Passes: ", 2}, {"Argon2-Parallelism: ", 4}};
    for (const auto& cap : caps)
        for (size_t pos = content.find(cap.prefix); pos != std::string_view::npos; pos = content.find(cap.prefix, pos + 1))
        {
            const int64_t value = kiv::stringToInt64(content.substr(pos + cap.prefix.size(), 24));
            if (value < 0 || value > cap.limit)
                return false;
        }
    return true;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view content(reinterpret_cast<const char*>(data), size);
    std::string_view passphrase;
    if (content.starts_with("PASS:"))
    {
        const size_t end = content.find('\n');
        passphrase = content.substr(5, end == std::string_view::npos ? std::string_view::npos : end - 5);
        content = end == std::string_view::npos ? std::string_view{} : content.substr(end + 1);
    }
    if (!argon2CostIsSmall(content))
        return 0;

    (void)kiv::isPuttyKeyStream(content);
    try
    {
        const std::string pem = kiv::convertPuttyKeyToPem(content, passphrase);
        if (!pem.starts_with("-----BEGIN PRIVATE KEY-----"))
            std::abort();
    }
    catch (const kiv::SysError&)
    {
    }
    return 0;
}
