#include "kiv/putty_key.h"

#include "kiv/serialize.h"
#include "kiv/sys_error.h"
#include "kiv/tests/environment_testutil.h"
#include "kiv/tests/sandbox_testutil.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace kiv;
using kiv::test::readFile;
using kiv::test::writeFile;

namespace
{
// Runs a program without a shell; its standard output comes back, standard error is dropped.
std::pair<int, std::string> run(const std::vector<std::string>& args)
{
    int out[2];
    if (::pipe(out) != 0)
        return {-1, {}};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t n; rc == 0 && (n = ::read(out[0], buffer, sizeof(buffer))) > 0;)
        output.append(buffer, static_cast<size_t>(n));
    ::close(out[0]);
    if (rc != 0)
        return {-1, {}};
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

std::string errorOf(std::string_view content, std::string_view passphrase)
{
    try
    {
        convertPuttyKeyToPem(content, passphrase);
    }
    catch (const SysError& e)
    {
        return std::string(e.toString().begin(), e.toString().end());
    }
    return "<converted>";
}

std::string replaceLine(const std::string& content, const std::string& prefix, const std::string& replacement)
{
    const size_t start = content.find(prefix);
    EXPECT_NE(start, std::string::npos) << prefix;
    const size_t end = content.find('\n', start);
    return content.substr(0, start) + replacement + content.substr(end);
}

std::string removeLine(const std::string& content, const std::string& prefix)
{
    const size_t start = content.find(prefix);
    EXPECT_NE(start, std::string::npos) << prefix;
    return content.substr(0, start) + content.substr(content.find('\n', start) + 1);
}

std::string sshString(std::string_view bytes)
{
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((bytes.size() >> shift) & 0xFF);
    return out + std::string(bytes);
}

std::string toHex(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes)
        hex += {digits[static_cast<unsigned char>(c) >> 4], digits[static_cast<unsigned char>(c) & 0xF]};
    return hex;
}

// An unencrypted format-3 key file built from its parts, with a MAC that matches them.
std::string makeUnencryptedV3(const std::string& algorithm, const std::string& comment, const std::string& publicBlob,
                              const std::string& privateBlob)
{
    const std::string macData = sshString(algorithm) + sshString("none") + sshString(comment) + sshString(publicBlob) +
                                sshString(privateBlob);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macLength = 0;
    static const unsigned char noKey = 0;
    HMAC(EVP_sha256(), &noKey, 0, reinterpret_cast<const unsigned char*>(macData.data()), macData.size(), mac, &macLength);
    return "PuTTY-User-Key-File-3: " + algorithm + "\nEncryption: none\nComment: " + comment +
           "\nPublic-Lines: 1\n" + encodeBase64(publicBlob) + "\nPrivate-Lines: 1\n" + encodeBase64(privateBlob) +
           "\nPrivate-MAC: " + toHex(std::string_view(reinterpret_cast<char*>(mac), macLength)) + "\n";
}

class PuttyKeyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        writeFile(path("pass"), "correct horse\n");
        writeFile(path("empty"), "");
    }

    std::string path(const std::string& name) const { return dir_ / name; }

    // A new unencrypted format-3 key; false when puttygen is missing.
    bool generate(const std::vector<std::string>& typeArgs, const std::string& name)
    {
        std::vector<std::string> args{"puttygen", "-q", "-o", path(name), "--new-passphrase", path("empty")};
        args.insert(args.begin() + 1, typeArgs.begin(), typeArgs.end());
        return run(args).first == 0;
    }

    // The key re-saved in another format or with the passphrase.
    std::string variant(const std::string& base, int version, bool encrypted, const std::string& kdf = "argon2id")
    {
        const std::string out = path("variant.ppk");
        std::string params = "version=" + std::to_string(version);
        if (version == 3)
            params += ",kdf=" + kdf + ",memory=64,passes=2,parallelism=1";
        EXPECT_EQ(run({"puttygen", path(base), "-P", "-o", out, "--new-passphrase", path(encrypted ? "pass" : "empty"),
                       "--ppk-param", params})
                      .first,
                  0);
        return readFile(out);
    }

    // The public key that `openssl pkey` reads from a PEM file, as DER; empty when it refuses the file.
    std::string publicKeyDer(const std::string& pem)
    {
        writeFile(path("key.pem"), pem);
        const auto [rc, der] = run({"openssl", "pkey", "-in", path("key.pem"), "-pubout", "-outform", "DER"});
        return rc == 0 ? der : std::string();
    }

    const test::TempFolder dir_;
    // puttygen keeps its random seed in ~/.putty of the account, whatever HOME says.
    const test::ScopedEnv puttyDir_{"PUTTYDIR", dir_ / ".putty"};
};
}

TEST_F(PuttyKeyTest, KeysOfEveryTypeFormatAndEncryptionConvert)
{
    const struct
    {
        std::vector<std::string> typeArgs;
        bool exportsPem; // puttygen's own export is readable by openssl (not for Ed25519)
    } types[] = {
        {{"-t", "rsa", "-b", "1024"}, true},    {{"-t", "dsa", "-b", "1024"}, true},
        {{"-t", "ecdsa", "-b", "256"}, true},   {{"-t", "ecdsa", "-b", "384"}, true},
        {{"-t", "ecdsa", "-b", "521"}, true},   {{"-t", "ed25519"}, false},
    };
    for (const auto& type : types)
    {
        SCOPED_TRACE(type.typeArgs[1] + (type.typeArgs.size() > 2 ? " " + type.typeArgs[3] : ""));
        if (!generate(type.typeArgs, "base.ppk"))
            GTEST_FAIL() << "puttygen (putty-tools) is not available";

        std::string expectedPublic;
        if (type.exportsPem)
        {
            ASSERT_EQ(run({"puttygen", path("base.ppk"), "-O", "private-openssh", "-o", path("ref.pem"),
                           "--new-passphrase", path("empty")})
                          .first,
                      0);
            expectedPublic = publicKeyDer(readFile(path("ref.pem")));
        }
        else
        {
            // The raw public key ends both the SSH public blob and the DER form.
            const std::string line = run({"puttygen", path("base.ppk"), "-O", "public-openssh"}).second;
            const size_t start = line.find(' ') + 1;
            const std::string blob = decodeBase64(line.substr(start, line.find(' ', start) - start));
            expectedPublic = blob.substr(blob.size() - 32);
        }
        ASSERT_FALSE(expectedPublic.empty());

        for (const int version : {2, 3})
            for (const bool encrypted : {false, true})
            {
                SCOPED_TRACE("format " + std::to_string(version) + (encrypted ? " encrypted" : " plain"));
                const std::string ppk = variant("base.ppk", version, encrypted);
                ASSERT_TRUE(ppk.starts_with("PuTTY-User-Key-File-" + std::to_string(version) + ": ")) << ppk;
                EXPECT_EQ(ppk.find("Encryption: aes256-cbc") != std::string::npos, encrypted);
                EXPECT_TRUE(isPuttyKeyStream(ppk));

                const std::string pem = convertPuttyKeyToPem(ppk, encrypted ? "correct horse" : "");
                EXPECT_TRUE(pem.starts_with("-----BEGIN PRIVATE KEY-----\n")) << pem;
                const std::string der = publicKeyDer(pem);
                ASSERT_FALSE(der.empty()) << "openssl pkey refused the PEM";
                if (type.exportsPem)
                    EXPECT_EQ(der, expectedPublic);
                else
                    EXPECT_EQ(der.substr(der.size() - 32), expectedPublic);
            }
    }
}

TEST_F(PuttyKeyTest, EveryArgon2VariantDerivesTheKey)
{
    if (!generate({"-t", "ed25519"}, "base.ppk"))
        GTEST_FAIL() << "puttygen (putty-tools) is not available";
    const std::string reference = convertPuttyKeyToPem(readFile(path("base.ppk")), "");
    for (const char* kdf : {"argon2d", "argon2i", "argon2id"})
        EXPECT_EQ(convertPuttyKeyToPem(variant("base.ppk", 3, true, kdf), "correct horse"), reference) << kdf;
}

TEST_F(PuttyKeyTest, LineEndsAndBlankLinesDoNotMatter)
{
    if (!generate({"-t", "ed25519"}, "base.ppk"))
        GTEST_FAIL() << "puttygen (putty-tools) is not available";
    const std::string lf = readFile(path("base.ppk"));
    std::string crlf;
    for (const char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    crlf.insert(crlf.find("Private-Lines: "), "\r\n");
    EXPECT_EQ(convertPuttyKeyToPem(crlf, ""), convertPuttyKeyToPem(lf, ""));

    std::string cr = lf;
    std::replace(cr.begin(), cr.end(), '\n', '\r');
    EXPECT_EQ(convertPuttyKeyToPem(cr, ""), convertPuttyKeyToPem(lf, ""));

    EXPECT_TRUE(isPuttyKeyStream(" \t\r\n\n" + lf));
    EXPECT_FALSE(isPuttyKeyStream("-----BEGIN OPENSSH PRIVATE KEY-----\n"));
    EXPECT_FALSE(isPuttyKeyStream(""));
}

TEST_F(PuttyKeyTest, HandEditedFilesGiveTheFormatErrors)
{
    if (!generate({"-t", "ed25519"}, "base.ppk"))
        GTEST_FAIL() << "puttygen (putty-tools) is not available";
    const std::string plain3 = readFile(path("base.ppk"));
    const std::string enc3 = variant("base.ppk", 3, true);
    const std::string enc2 = variant("base.ppk", 2, true);

    std::string incompletePublic = plain3.substr(0, plain3.find("Public-Lines: "));
    incompletePublic += "Public-Lines: 3\nAAAA\nAAAA\n";
    std::string incompletePrivate = plain3.substr(0, plain3.find("Private-Lines: "));
    incompletePrivate += "Private-Lines: 2\nAAAA\n";

    const struct
    {
        std::string content;
        std::string passphrase;
        std::string error;
    } cases[] = {
        {replaceLine(plain3, "PuTTY-User-Key-File-3: ", "PuTTY-User-Key-File-1: ssh-ed25519"), "", "Unknown key file format"},
        {replaceLine(plain3, "PuTTY-User-Key-File-3: ", "PuTTY-User-Key-File-2:ssh-ed25519"), "", "Unknown key file format"},
        {"", "", "Unknown key file format"},
        {removeLine(plain3, "Encryption: "), "", "Missing key encryption"},
        {replaceLine(plain3, "Encryption: ", "Encryption: aes128-cbc"), "", "Unknown key encryption"},
        {removeLine(plain3, "Comment: "), "", "Missing comment"},
        {removeLine(plain3, "Public-Lines: "), "", "Missing public lines"},
        {incompletePublic, "", "Invalid key: incomplete public lines"},
        {removeLine(enc3, "Key-Derivation: "), "correct horse", "Missing Argon2 parameter: Key-Derivation"},
        {removeLine(enc3, "Argon2-Memory: "), "correct horse", "Missing Argon2 parameter: Argon2-Memory"},
        {removeLine(enc3, "Argon2-Passes: "), "correct horse", "Missing Argon2 parameter: Argon2-Passes"},
        {removeLine(enc3, "Argon2-Parallelism: "), "correct horse", "Missing Argon2 parameter: Argon2-Parallelism"},
        {removeLine(enc3, "Argon2-Salt: "), "correct horse", "Missing Argon2 parameter: Argon2-Salt"},
        {replaceLine(enc3, "Key-Derivation: ", "Key-Derivation: argon2id"), "correct horse",
         "Unexpected Argon2 parameter for Key-Derivation"},
        {replaceLine(enc3, "Argon2-Salt: ", "Argon2-Salt: abc"), "correct horse", "Invalid Argon2 parameter: Argon2-Salt"},
        {replaceLine(enc3, "Argon2-Salt: ", "Argon2-Salt: zz"), "correct horse", "Invalid Argon2 parameter: Argon2-Salt"},
        // Parameters that would make the derivation allocate or loop without bound are refused first.
        {replaceLine(enc3, "Argon2-Memory: ", "Argon2-Memory: 4294967295"), "correct horse",
         "Invalid Argon2 parameter: Argon2-Memory"},
        {replaceLine(enc3, "Argon2-Memory: ", "Argon2-Memory: 1048577"), "correct horse",
         "Invalid Argon2 parameter: Argon2-Memory"},
        {replaceLine(enc3, "Argon2-Memory: ", "Argon2-Memory: 7"), "correct horse", "Invalid Argon2 parameter: Argon2-Memory"},
        {replaceLine(enc3, "Argon2-Parallelism: ", "Argon2-Parallelism: 0"), "correct horse",
         "Invalid Argon2 parameter: Argon2-Parallelism"},
        {replaceLine(enc3, "Argon2-Parallelism: ", "Argon2-Parallelism: -1"), "correct horse",
         "Invalid Argon2 parameter: Argon2-Parallelism"},
        {replaceLine(enc3, "Argon2-Passes: ", "Argon2-Passes: 0"), "correct horse", "Invalid Argon2 parameter: Argon2-Passes"},
        {replaceLine(enc3, "Argon2-Passes: ", "Argon2-Passes: -1"), "correct horse", "Invalid Argon2 parameter: Argon2-Passes"},
        {replaceLine(enc3, "Argon2-Passes: ", "Argon2-Passes: 2147483647"), "correct horse",
         "Invalid Argon2 parameter: Argon2-Passes"},
        {replaceLine(enc3, "Argon2-Memory: ", "Argon2-Memory: -8"), "correct horse", "Invalid Argon2 parameter: Argon2-Memory"},
        {removeLine(plain3, "Private-Lines: "), "", "Missing private lines"},
        {incompletePrivate, "", "Invalid key: incomplete private lines"},
        {removeLine(plain3, "Private-MAC: "), "", "MAC missing"},
        {replaceLine(plain3, "Private-MAC: ", "Private-MAC: 0g"), "", "Invalid key: invalid MAC"},
        {replaceLine(plain3, "Private-MAC: ", "Private-MAC: abc"), "", "Invalid key: invalid MAC"},
        {enc3, "", "Passphrase required to access private key"},
        {enc2, "", "Passphrase required to access private key"},
        {enc3, "wrong", "Wrong passphrase (or corrupted key)"},
        {enc2, "wrong", "Wrong passphrase (or corrupted key)"},
        {replaceLine(plain3, "Comment: ", "Comment: edited by hand"), "", "Validation failed: corrupted key"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(c.content, c.passphrase), c.error) << c.content;

    // An encrypted blob that is no whole number of cipher blocks fails in the decryption.
    std::string partialBlock = enc2.substr(0, enc2.find("Private-Lines: "));
    partialBlock += "Private-Lines: 1\n" + encodeBase64(std::string(20, 'x')) + "\n";
    partialBlock += enc2.substr(enc2.find("Private-MAC: "));
    const std::string error = errorOf(partialBlock, "correct horse");
    EXPECT_TRUE(error.ends_with(" [EVP_DecryptFinal_ex]")) << error;
}

TEST_F(PuttyKeyTest, BlobErrorsBehindAMatchingMac)
{
    const std::string rawKey(32, '\x07');
    const std::string edPublic = sshString("ssh-ed25519") + sshString(std::string(32, '\x01'));
    const std::string edPrivate = sshString(rawKey);
    EXPECT_TRUE(convertPuttyKeyToPem(makeUnencryptedV3("ssh-ed25519", "c", edPublic, edPrivate), "")
                    .starts_with("-----BEGIN PRIVATE KEY-----"));

    const struct
    {
        std::string content;
        std::string error;
    } cases[] = {
        {makeUnencryptedV3("ssh-rsa", "c", sshString("ssh-dss") + sshString("x"), edPrivate),
         "Invalid public key stream (header)"},
        {makeUnencryptedV3("ecdsa-sha2-nistp256", "c", sshString("ecdsa-sha2-nistp256") + sshString("nistp384"), edPrivate),
         "Invalid public key stream (header)"},
        {makeUnencryptedV3("ssh-foo", "c", sshString("ssh-foo"), edPrivate), "Unsupported key algorithm: ssh-foo"},
        {makeUnencryptedV3("ssh-ed25519", "c", "ab", edPrivate), "String extraction failed: unexpected end of stream"},
        // A length field of almost 4 GiB is refused before anything is allocated.
        {makeUnencryptedV3("ssh-ed25519", "c", std::string("\xFF\xFF\xFF\xF0", 4) + "ssh-ed25519", edPrivate),
         "String extraction failed: unexpected end of stream(2)"},
        {makeUnencryptedV3("ssh-rsa", "c", sshString("ssh-rsa") + sshString("\x01\x00\x01"), edPrivate),
         "String extraction failed: unexpected end of stream"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(c.content, ""), c.error);

    // Ed25519 leaves the raw key's length to OpenSSL.
    const std::string shortKey = errorOf(makeUnencryptedV3("ssh-ed25519", "c", edPublic, sshString("short")), "");
    EXPECT_TRUE(shortKey.ends_with(" [EVP_PKEY_new_raw_private_key]")) << shortKey;
}

TEST(PuttyKey, SshWireValues)
{
    const std::string blob = sshString("abc") + sshString(std::string("\x01\x00", 2)) + std::string("\x00\x00", 2);
    MemoryStreamIn in(blob);
    EXPECT_EQ(extractSshString(in), "abc");
    const BignumPtr n = extractSshMpint(in);
    EXPECT_EQ(BN_get_word(n.get()), 256u);
    EXPECT_THROW(extractSshString(in), SysError);

    EXPECT_EQ(parseArgon2Variant("Argon2d"), Argon2Type::argon2d);
    EXPECT_EQ(parseArgon2Variant("Argon2i"), Argon2Type::argon2i);
    EXPECT_EQ(parseArgon2Variant("Argon2id"), Argon2Type::argon2id);
    EXPECT_THROW(parseArgon2Variant("Argon2"), SysError);
}
