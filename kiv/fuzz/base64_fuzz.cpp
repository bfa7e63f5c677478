// Base64 on arbitrary bytes: decoding never fails, encoding what was decoded decodes to the same bytes,
// and the input itself survives encoding and decoding.
#include "kiv/serialize.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string decoded = kiv::decodeBase64(input);
    if (kiv::decodeBase64(kiv::encodeBase64(decoded)) != decoded)
        std::abort();
    if (kiv::decodeBase64(kiv::encodeBase64(input)) != input)
        std::abort();
    return 0;
}
