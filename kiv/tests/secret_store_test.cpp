/*
 * Seals secrets and opens them again, and checks when opening must give nothing: after a changed
 * bit, under another key, or with a key file others can read. Each test first points
 * setSecretKeyFolder at a folder inside its own TempFolder, because sealing creates the key there
 * when none exists and opening needs that same key.
 */
#include "kiv/secret_store.h"

#include "kiv/tests/sandbox_testutil.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace kiv;
using namespace kiv::test;

TEST(SecretStore, SealsWithFreshNonceAndOpens)
{
    TempFolder tmp;
    const std::string folder = tmp / "config";
    setSecretKeyFolder([&] { return native(folder); });

    const std::string a = sealSecret("pässword");
    const std::string b = sealSecret("pässword");
    EXPECT_TRUE(isSealedSecret(a));
    EXPECT_NE(a, b); // a fresh nonce for every write
    EXPECT_EQ(a.find("pässword"), std::string::npos);
    EXPECT_EQ(openSecret(a), "pässword");
    EXPECT_EQ(openSecret(b), "pässword");
    // An empty secret must come back as an empty string, not as nullopt, which is what a failed
    // opening gives.
    EXPECT_EQ(openSecret(sealSecret("")), "");

    // The key file: the folder 0700, the file 0600, no temporary left behind.
    struct stat st{};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((folder + "/SecretKey.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    EXPECT_EQ(listFolderNames(folder), std::vector<std::string>{"SecretKey.dat"});
}

TEST(SecretStore, AlteredOrForeignBlobsGiveNothing)
{
    TempFolder tmp;
    setSecretKeyFolder([&] { return native(tmp / "cfg1"); });
    const std::string blob = sealSecret("secret");
    for (size_t pos : {size_t(4), size_t(20), blob.size() - 1})
    {
        std::string altered = blob;
        altered[pos] ^= 1;
        EXPECT_EQ(openSecret(altered), std::nullopt) << pos;
    }
    EXPECT_EQ(openSecret(blob.substr(0, 20)), std::nullopt);
    EXPECT_EQ(openSecret("secret"), std::nullopt);

    // Another user's key (another folder): the blob does not open.
    setSecretKeyFolder([&] { return native(tmp / "cfg2"); });
    // Sealing creates the key in cfg2, so the next check fails for a wrong key and not for a
    // missing one.
    sealSecret("x");
    EXPECT_EQ(openSecret(blob), std::nullopt);
}

TEST(SecretStore, KeyFileReadableByOthersIsRefused)
{
    TempFolder tmp;
    const std::string folder = tmp / "cfg";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    // The length is the 32 bytes of a real key, which leaves the mode 0644 as the ground for
    // refusal.
    writeFile(folder + "/SecretKey.dat", std::string(32, 'k'), 0644);
    setSecretKeyFolder([&] { return native(folder); });
    EXPECT_NE(fileErrorText([] { sealSecret("x"); }).find("nobody else may read"), std::string::npos);
    // Opening reports the refused key as nullopt, where sealing throws.
    EXPECT_EQ(openSecret("MWR1" + std::string(40, 'x')), std::nullopt);
}
