/*
 * Turns plain text into a sealed blob and back, with a key that getKey looks for in the process's
 * map, then in the key file, and for sealing alone in a file it makes. The folder callback and the
 * map are shared state, reached through storeState().access, with file work kept outside it.
 * setSecretKeyFolder has to run before the first seal, which otherwise throws, while opening
 * without a folder gives none. sealSecret and openSecret must agree on the blob's layout, so a
 * change to one needs its mirror image in the other.
 */
#include "kiv/secret_store.h"

#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/i18n.h"
#include "kiv/openssl_wrap.h"
#include "kiv/protected.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"
#include "kiv/utf.h"

#include <openssl/err.h>
#include <openssl/rand.h>

#include <array>
#include <map>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kiv
{
namespace
{
// The smallest blob, that of an empty text, has 4 + 12 + 16 = 32 bytes.
constexpr std::string_view BLOB_MAGIC = "MWR1";
constexpr size_t KEY_SIZE = 32;
constexpr size_t NONCE_SIZE = 12;
constexpr size_t TAG_SIZE = 16;
using Key = std::array<unsigned char, KEY_SIZE>;

struct StoreState
{
    std::function<PathString()> getFolder;
    std::map<std::string, Key> keysByFolder; // read or made once per folder and process
};
Protected<StoreState>& storeState()
{
    // Made on first use, so it also exists for a call during static initialisation.
    static Protected<StoreState> state;
    return state;
}

std::wstring describePath(const PathString& path) { return quotePath(utfConvert<std::wstring>(path)); }

[[noreturn]] void throwKeyFileError(const PathString& path, const std::wstring& details)
{
    throw FileError(replaceCopy(translate(L"Cannot read file %x."), L"%x", describePath(path)), details);
}

// None when there is no key file; a key file that others may read or that is malformed is an error.
std::optional<Key> readKeyFile(const PathString& keyFilePath)
{
    // Only a missing file counts as no key. Every other failure throws, so that an existing key
    // that cannot be read is not taken for a first use. O_NOFOLLOW makes a symbolic link at this
    // name such a failure.
    const int fd = ::open(keyFilePath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
    {
        if (errno == ENOENT)
            return std::nullopt;
        throwKeyFileError(keyFilePath, describeSystemError("open", errno));
    }
    struct CloseFd
    {
        int fd;
        ~CloseFd() { ::close(fd); }
    } closeFd{fd};

    // Asked of the open descriptor, not the path, so the checks apply to the very file that is
    // read below.
    struct stat st{};
    if (::fstat(fd, &st) != 0)
        throwKeyFileError(keyFilePath, describeSystemError("fstat", errno));
    // 077 covers the group and other bits: 0600 passes, 0640 leaves 040 and is refused.
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        throwKeyFileError(keyFilePath, L"The key file must be a regular file of the current user that nobody else may read.");
    Key key{};
    if (st.st_size != static_cast<off_t>(KEY_SIZE) || ::read(fd, key.data(), key.size()) != static_cast<ssize_t>(KEY_SIZE))
        throwKeyFileError(keyFilePath, L"The key file is damaged.");
    return key;
}

// A complete temporary file, linked to the final name without replacing it: a concurrent first use by
// another process makes one key win and both use it.
Key createKeyFile(const PathString& folder, const PathString& keyFilePath)
{
    // An existing folder keeps its mode; 0700 applies only to one made here. Missing parents are
    // not made and end in the error.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw FileError(replaceCopy(translate(L"Cannot create directory %x."), L"%x", describePath(folder)),
                        describeSystemError("mkdir", errno));
    Key key{};
    if (::RAND_bytes(key.data(), static_cast<int>(key.size())) != 1)
        throw SysError(formatLastOpenSslError("RAND_bytes"));

    // The random suffix keeps concurrent first uses from meeting at one temporary name. It is
    // added to the final path, so both names lie in one folder, as link cannot cross file systems.
    std::array<unsigned char, 8> suffix{};
    if (::RAND_bytes(suffix.data(), static_cast<int>(suffix.size())) != 1)
        throw SysError(formatLastOpenSslError("RAND_bytes"));
    std::string suffixHex;
    for (const unsigned char b : suffix)
        appendHexByte(suffixHex, b);
    const PathString tempPath(std::string(keyFilePath.view()) + "." + suffixHex + ".tmp");
    const std::wstring writeError = replaceCopy(translate(L"Cannot write file %x."), L"%x", describePath(tempPath));

    // O_EXCL makes sure the key goes into a file created by this very call, closed to others from
    // its first moment.
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw FileError(writeError, describeSystemError("open", errno));
    // Synced before the final name exists, so a crash should not leave that name on a file without
    // its bytes.
    const bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
    // Saved at once, because close and unlink may change errno.
    const int writeErrno = errno;
    ::close(fd);
    if (!written)
    {
        ::unlink(tempPath.c_str());
        throw FileError(writeError, describeSystemError("write", writeErrno));
    }
    // Unlike rename, link fails if the target exists. After success the file has two names, and
    // removing the temporary one leaves the key in place.
    const bool linked = ::link(tempPath.c_str(), keyFilePath.c_str()) == 0;
    const int linkErrno = errno;
    ::unlink(tempPath.c_str());
    if (linked)
        return key;
    // Another process was first. Its key was complete before it got the name, so it can be read
    // now, and the key made here is dropped.
    if (linkErrno == EEXIST)
        if (const std::optional<Key> other = readKeyFile(keyFilePath))
            return *other;
    throw FileError(replaceCopy(translate(L"Cannot write file %x."), L"%x", describePath(keyFilePath)), describeSystemError("link", linkErrno));
}

// Opening passes false because a new key could not open anything sealed earlier. None comes back
// only with create false; with true there is a key or an exception.
std::optional<Key> getKey(bool create)
{
    // Copied out, so that the callback runs outside the access to the state.
    const std::function<PathString()> getFolder = storeState().access([](const StoreState& s) { return s.getFolder; });
    if (!getFolder)
    {
        if (!create)
            return std::nullopt;
        throw SysError(formatSystemErrorText("sealSecret", L"", L"No folder for the secret key is set."));
    }
    const PathString folder = getFolder();
    const std::string folderKey(folder.view());
    if (auto known = storeState().access([&](const StoreState& s) -> std::optional<Key>
    {
        if (auto it = s.keysByFolder.find(folderKey); it != s.keysByFolder.end())
            return it->second;
        return std::nullopt;
    }))
        return known;

    const PathString keyFilePath = appendPath(folder, "SecretKey.dat");
    std::optional<Key> key = readKeyFile(keyFilePath);
    if (!key && create)
        key = createKeyFile(folder, keyFilePath);
    // try_emplace keeps an entry that another thread added meanwhile. A missing key is not
    // remembered, so a key file that appears later is still found.
    if (key)
        storeState().access([&](StoreState& s) { s.keysByFolder.try_emplace(folderKey, *key); });
    return key;
}

// Freeing a null context does nothing, so the destructor also suits a failed allocation; users
// test ctx before they work with it.
struct CipherContext
{
    EVP_CIPHER_CTX* ctx = ::EVP_CIPHER_CTX_new();
    ~CipherContext() { ::EVP_CIPHER_CTX_free(ctx); }
};
}

// Replaces the callback only. Keys already in the map stay there under their own folders.
void setSecretKeyFolder(const std::function<PathString()>& getFolder)
{
    storeState().access([&](StoreState& s) { s.getFolder = getFolder; });
}

bool isSealedSecret(std::string_view bytes) { return bytes.starts_with(BLOB_MAGIC); }

std::string sealSecret(std::string_view plain)
{
    const Key key = *getKey(true /*create*/);

    std::string blob(BLOB_MAGIC);
    std::array<unsigned char, NONCE_SIZE> nonce{};
    if (::RAND_bytes(nonce.data(), static_cast<int>(nonce.size())) != 1) // never reused: fresh per seal
        throw SysError(formatLastOpenSslError("RAND_bytes"));
    blob.append(reinterpret_cast<const char*>(nonce.data()), nonce.size());

    CipherContext c;
    if (!c.ctx)
        throw SysError(formatLastOpenSslError("EVP_CIPHER_CTX_new"));
    if (::EVP_EncryptInit_ex(c.ctx, ::EVP_aes_256_gcm(), nullptr, key.data(), nonce.data()) != 1)
        throw SysError(formatLastOpenSslError("EVP_EncryptInit_ex"));
    // GCM gives as many bytes as it takes; the 16 more are spare room that the resize cuts off.
    std::string cipherText(plain.size() + 16, '\0');
    int len = 0;
    if (::EVP_EncryptUpdate(c.ctx, reinterpret_cast<unsigned char*>(cipherText.data()), &len,
                            reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size())) != 1)
        throw SysError(formatLastOpenSslError("EVP_EncryptUpdate"));
    int finalLen = 0;
    if (::EVP_EncryptFinal_ex(c.ctx, reinterpret_cast<unsigned char*>(cipherText.data()) + len, &finalLen) != 1)
        throw SysError(formatLastOpenSslError("EVP_EncryptFinal_ex"));
    // For "pw" len is 2 and finalLen 0, so the blob gets 4 + 12 + 2 + 16 = 34 bytes.
    cipherText.resize(len + finalLen);
    // The tag can be fetched only after EVP_EncryptFinal_ex.
    std::array<unsigned char, TAG_SIZE> tag{};
    if (::EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(tag.size()), tag.data()) != 1)
        throw SysError(formatLastOpenSslError("EVP_CIPHER_CTX_ctrl"));
    blob += cipherText;
    blob.append(reinterpret_cast<const char*>(tag.data()), tag.size());
    return blob;
}

std::optional<std::string> openSecret(std::string_view blob)
{
    // The size test must precede the subtractions below, which would wrap for a shorter blob.
    if (!isSealedSecret(blob) || blob.size() < BLOB_MAGIC.size() + NONCE_SIZE + TAG_SIZE)
        return std::nullopt;
    std::optional<Key> key;
    // A key file that is unreadable or malformed is treated like a missing key here, while sealing
    // reports it.
    try
    {
        key = getKey(false /*create*/);
    }
    catch (const FileError&) {}
    if (!key)
        return std::nullopt;

    const auto* nonce = reinterpret_cast<const unsigned char*>(blob.data() + BLOB_MAGIC.size());
    const std::string_view cipherText = blob.substr(BLOB_MAGIC.size() + NONCE_SIZE, blob.size() - BLOB_MAGIC.size() - NONCE_SIZE - TAG_SIZE);
    std::array<unsigned char, TAG_SIZE> tag{};
    std::copy_n(blob.end() - TAG_SIZE, TAG_SIZE, tag.begin());

    CipherContext c;
    std::string plain(cipherText.size() + 16, '\0');
    int len = 0;
    int finalLen = 0;
    // The tag must be set before the final step compares it. Until that step succeeds, plain holds
    // unverified bytes and must not be returned.
    const bool ok = c.ctx && ::EVP_DecryptInit_ex(c.ctx, ::EVP_aes_256_gcm(), nullptr, key->data(), nonce) == 1 &&
                    ::EVP_DecryptUpdate(c.ctx, reinterpret_cast<unsigned char*>(plain.data()), &len,
                                        reinterpret_cast<const unsigned char*>(cipherText.data()), static_cast<int>(cipherText.size())) == 1 &&
                    ::EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(tag.size()), tag.data()) == 1 &&
                    ::EVP_DecryptFinal_ex(c.ctx, reinterpret_cast<unsigned char*>(plain.data()) + len, &finalLen) == 1; // checks the tag
    ::ERR_clear_error();
    // A failed opening is an ordinary result. The error queue was emptied above so that a later
    // OpenSSL error text does not pick up its entries.
    if (!ok)
        return std::nullopt;
    plain.resize(len + finalLen);
    return plain;
}
}
