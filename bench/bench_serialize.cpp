// Throughput of the serialisation helpers on configuration-sized and database-sized data: XML and JSON
// writing and parsing, zlib blocks, gzip, Base64, and the time of one Argon2 derivation with the
// parameters of a typical PuTTY key file.
#include "bench/bench_registry.h"

#include "kiv/argon2.h"
#include "kiv/json.h"
#include "kiv/serialize.h"
#include "kiv/xml.h"
#include "kiv/zlib_wrap.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace
{
// Builds an XML document and a JSON array with the same number of items, then prints how fast they
// are written, parsed, compressed and encoded, and how long one key derivation takes. runSerialize
// prepares each input once, outside the timing, and later steps reuse earlier results: the XML
// text is compressed, and the zlib block is what Base64 encodes. measureThroughput repeats a step
// for the given rounds and prints one line for it.
template <class Function>
void measureThroughput(const char* label, size_t bytes, int rounds, Function fun)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        fun();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    // Megabytes are 1e6 bytes: 2,000,000 bytes in 5 rounds taking 0.1 s print 100.0 MB/s. The cast
    // comes first, so the product is computed in floating point.
    std::printf("%-32s %10.1f MB/s\n", label, static_cast<double>(bytes) * rounds / elapsed.count() / 1e6);
}

int runSerialize(const std::vector<std::string>& args)
{
    const int items = args.empty() ? 20000 : std::stoi(args[0]);
    const int rounds = 5;

    kiv::XmlDoc doc("Config");
    kiv::JsonValue json(kiv::JsonValue::Type::array);
    for (int i = 0; i < items; ++i)
    {
        kiv::XmlElement& pair = doc.root().addChild("Pair");
        pair.setAttribute("Index", i);
        pair.addChild("Left").setValue("/home/user/Documents/folder " + std::to_string(i));
        // The ampersand makes the XML writer escape and the parser unescape in every item; the
        // quotes in the JSON names below do the same there.
        pair.addChild("Right").setValue("sftp://host/backup/folder & more " + std::to_string(i));
        kiv::JsonValue item(kiv::JsonValue::Type::object);
        item.members.insertOrAssign("name", kiv::JsonValue("file \"" + std::to_string(i) + "\".txt"));
        // Widened before multiplying, because an int product would overflow from item 524,288 on.
        item.members.insertOrAssign("size", kiv::JsonValue(int64_t{i} * 4096));
        json.items.push_back(std::move(item));
    }

    const std::string xmlText = kiv::serializeXml(doc, "\r\n", "    ");
    measureThroughput("xml write", xmlText.size(), rounds, [&] { (void)kiv::serializeXml(doc, "\r\n", "    "); });
    measureThroughput("xml parse", xmlText.size(), rounds, [&] { (void)kiv::parseXml(xmlText); });

    const std::string jsonText = kiv::serializeJson(json, "\n", "  ");
    measureThroughput("json write", jsonText.size(), rounds, [&] { (void)kiv::serializeJson(json, "\n", "  "); });
    measureThroughput("json parse", jsonText.size(), rounds, [&] { (void)kiv::parseJson(jsonText); });

    const std::string block = kiv::zlibCompress(xmlText);
    measureThroughput("zlib compress (input)", xmlText.size(), rounds, [&] { (void)kiv::zlibCompress(xmlText); });
    // Rated by the uncompressed size, so the figure compares directly with the compression above.
    measureThroughput("zlib decompress (output)", xmlText.size(), rounds, [&] { (void)kiv::zlibDecompress(block); });
    measureThroughput("gzip (input)", xmlText.size(), rounds, [&] { (void)kiv::compressAsGzip(xmlText); });

    const std::string base64 = kiv::encodeBase64(block);
    measureThroughput("base64 encode (input)", block.size(), rounds, [&] { (void)kiv::encodeBase64(block); });
    // Rated by the decoded bytes, not by the longer Base64 text.
    measureThroughput("base64 decode (output)", block.size(), rounds, [&] { (void)kiv::decodeBase64(base64); });

    unsigned char tag[80];
    const auto start = std::chrono::steady_clock::now();
    // Run once, not averaged. Argon2 counts memory in KiB, so 8192 means 8 MiB.
    kiv::deriveKeyArgon2(1, sizeof(tag), 8192, 13, kiv::Argon2Type::argon2id, "passphrase", "0123456789abcdef", "", "", tag);
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("%-32s %10.1f ms\n", "argon2id m=8192 t=13 p=1", elapsed.count());
    return 0;
}

const mwbench::BenchCommand serialize{"serialize", "[ITEMS]: XML, JSON, zlib, gzip, Base64 throughput; Argon2 time",
                                      runSerialize};
}
