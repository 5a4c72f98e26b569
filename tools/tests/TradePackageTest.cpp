// A broker's signed trading-programme package: read only when a trusted key signed it and it
// holds the programme of the broker the list names, as plain files; installed into the user's
// data folder with a desktop entry through which FindProgramShortcuts finds the programme. The
// package the build makes for the demo's 长江证券 is the list's and passes the installation's
// trusted key.
#include "trade/TradePackage.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "TestFolder.h"
#include "TestPaths.h"
#include "trade/ProgramShortcuts.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

struct Member {
    std::string name;
    std::string bytes;
    // The type byte of the tar header: '0' is a plain file, '2' a symbolic link, which one case
    // below uses.
    char kind = '0';
};

// A ustar archive of the members, as tar writes it.
std::string tarOf(const std::vector<Member>& members)
{
    std::string out;
    for (const Member& member : members) {
        // Starts as zeros, so the fields not set below are empty and each shorter text is already
        // terminated.
        char header[512] = {};
        // The name field has 100 bytes; snprintf cuts a longer name to 99 characters and a zero.
        std::snprintf(header, 100, "%s", member.name.c_str());
        std::snprintf(header + 100, 8, "%07o", 0644);
        std::snprintf(header + 108, 8, "%07o", 0);
        std::snprintf(header + 116, 8, "%07o", 0);
        // Numbers in a tar header are octal text: a size of 17 bytes is written as 00000000021.
        std::snprintf(header + 124, 12, "%011o", unsigned(member.bytes.size()));
        std::snprintf(header + 136, 12, "%011o", 0);
        header[156] = member.kind;
        // Six bytes, because the magic includes the zero that ends "ustar"; the version "00" after
        // it has no terminator.
        std::memcpy(header + 257, "ustar", 6);
        std::memcpy(header + 263, "00", 2);
        // The checksum is defined with its own field read as eight spaces, so this has to come
        // after the other fields are filled and before the sum is taken.
        std::memset(header + 148, ' ', 8);
        unsigned sum = 0;
        for (unsigned char c : header)
            sum += c;
        // Six digits are enough, as 512 bytes of at most 255 add up to 130560, octal 377000. The
        // zero that snprintf adds fills the seventh byte and the eighth keeps its space.
        std::snprintf(header + 148, 8, "%06o", sum);
        out.append(header, sizeof header);
        out += member.bytes;
        // Fills up to the next block of 512: 17 bytes get 495 zeros. The outer remainder turns 512
        // into 0 when the bytes already end on a block.
        out.append((512 - member.bytes.size() % 512) % 512, '\0');
    }
    // Two blocks of zeros mark the end of a tar archive.
    return out + std::string(1024, '\0');
}

// A fresh Ed25519 key with its public half as PEM, the form in which openTradePackage takes the
// trusted keys. It cannot be copied, since it owns the key.
struct KeyPair {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, &EVP_PKEY_free};
    std::string publicPem;
    KeyPair()
    {
        EVP_PKEY* made = nullptr;
        std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                          &EVP_PKEY_CTX_free);
        EVP_PKEY_keygen_init(context.get());
        EVP_PKEY_keygen(context.get(), &made);
        key.reset(made);
        std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
        PEM_write_bio_PUBKEY(bio.get(), key.get());
        char* data = nullptr;
        // The data still belongs to the BIO, so it is copied into publicPem before the BIO is
        // freed at the end of the constructor.
        const long length = BIO_get_mem_data(bio.get(), &data);
        publicPem.assign(data, size_t(length));
    }
    // Returns the signature as base64 text, the form it has in package.sig.
    std::string signatureOf(const std::string& bytes) const
    {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        unsigned char signature[64];
        size_t length = sizeof signature;
        // No digest is named because Ed25519 does its own hashing; OpenSSL refuses one here and
        // takes the message in a single call.
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get());
        EVP_DigestSign(context.get(), signature, &length, reinterpret_cast<const unsigned char*>(bytes.data()),
                       bytes.size());
        unsigned char text[128] = {};
        // 64 bytes become 88 characters, and EVP_EncodeBlock adds a zero, so 89 of the 128 bytes
        // are used and the text can be returned as a C string.
        EVP_EncodeBlock(text, signature, int(length));
        return reinterpret_cast<char*>(text);
    }
};

const std::string kLauncher = "#!/bin/sh\nexit 0\n";
// The name line ties the package to the broker: the case with another name here is refused.
const std::string kSettings = "# 长江证券\nname=长江证券\ncellID=9\n";

// The list's record as the package tests need it: name is compared with broker.conf, and
// programName is the file the package has to contain.
TradeProgram changjiang()
{
    TradeProgram program;
    program.type = 1;
    program.name = "长江证券";
    program.shortName = "长江";
    program.programName = "cjzq";
    return program;
}

// The package of the files, its payload signed by the key (or with the signature given).
std::string packageOf(const KeyPair& signer, const std::vector<Member>& files, const std::string& signature = {},
                      const std::string& tamper = {})
{
    // The signature covers the payload without the tamper bytes, which are added only afterwards,
    // so any tamper text makes the two disagree.
    const std::string payload = tarOf(files);
    return tarOf({{"package.tar", payload + tamper}, {"package.sig", signature.empty() ? signer.signatureOf(payload) : signature}});
}

// Each refused case differs from the good package in one respect, so a single check has to catch
// it. The unwanted extra files are properly signed: a valid signature alone does not admit them.
TEST(TradePackage, OnlyASignedPackageOfTheListedBrokersProgrammeOpens)
{
    const KeyPair trusted, stranger;
    const std::vector<Member> good = {{"cjzq", kLauncher}, {"broker.conf", kSettings}};
    // The signature of the wrong form has twelve base64 characters, nine bytes at most where
    // Ed25519 needs 64. The package cut at 1500 bytes ends inside package.tar, whose content alone
    // is 3072 bytes long.
    const struct {
        const char* what;
        std::string bytes;
        bool opens;
    } cases[] = {
        {"the broker's signed package", packageOf(trusted, good), true},
        {"signed by another key", packageOf(stranger, good), false},
        {"changed after signing", packageOf(trusted, good, {}, std::string(512, 'x')), false},
        {"a signature of the wrong form", packageOf(trusted, good, "c2lnbmF0dXJl"), false},
        {"no signature", tarOf({{"package.tar", tarOf(good)}}), false},
        {"a file of another folder", packageOf(trusted, {{"cjzq", kLauncher}, {"broker.conf", kSettings}, {"../evil", "x"}}), false},
        {"a file in a folder", packageOf(trusted, {{"cjzq", kLauncher}, {"broker.conf", kSettings}, {"bin/cjzq", "x"}}), false},
        {"the installer's own file", packageOf(trusted, {{"cjzq", kLauncher}, {"broker.conf", kSettings}, {"client-home", "/"}}), false},
        {"a link", packageOf(trusted, {{"cjzq", "/bin/sh", '2'}, {"broker.conf", kSettings}}), false},
        {"without the programme", packageOf(trusted, {{"other", kLauncher}, {"broker.conf", kSettings}}), false},
        {"another broker's", packageOf(trusted, {{"cjzq", kLauncher}, {"broker.conf", "name=蓝海证券\n"}}), false},
        {"without settings", packageOf(trusted, {{"cjzq", kLauncher}}), false},
        {"cut short", packageOf(trusted, good).substr(0, 1500), false},
        {"a Windows installer", "MZ" + std::string(4000, '\0'), false},
    };
    for (const auto& c : cases) {
        TradePackage package;
        std::string why;
        EXPECT_EQ(openTradePackage(c.bytes, trusted.publicPem, changjiang(), package, why), c.opens) << c.what << ": " << why;
        if (c.opens) {
            EXPECT_EQ(package.brokerName, "长江证券");
            EXPECT_EQ(package.files.size(), 2u);
        } else {
            // A refusal has to give a reason, though its wording is not fixed here.
            EXPECT_FALSE(why.empty()) << c.what;
        }
    }
    // A header whose checksum does not add up is no archive.
    std::string broken = packageOf(trusted, good);
    // Turns the first letter of "package.tar" from p to q. The sum of the header rises by one
    // while the stored checksum stays.
    broken[0] = 'q';
    std::vector<TarMember> members;
    std::string why;
    EXPECT_FALSE(readTarArchive(broken, members, why));
    EXPECT_TRUE(looksLikeTradePackage(packageOf(trusted, good)));
    // The quick look only tells a package from a Windows installer; whether it may be installed is
    // decided by openTradePackage.
    EXPECT_FALSE(looksLikeTradePackage("MZ" + std::string(600, '\0')));
}

// Installs into a temporary data folder and searches again with FindProgramShortcuts, so the
// desktop entry is written by one side and read by the other.
TEST(TradePackage, AnInstalledPackageIsFoundByItsDesktopEntry)
{
    TestFolder home;
    // A data folder whose name the entry's Exec must quote.
    const fs::path data = home.path() / "my \"data\" $HOME 100%";
    // An optional keeps a variable that was not set apart from one set to an empty text, so that
    // each can be put back as it was.
    std::map<std::string, std::optional<std::string>> saved;
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "WINEPREFIX"}) {
        const char* old = std::getenv(name);
        saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    // All four variables point into the test folder, so that entries installed on the machine
    // cannot appear among the results.
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("XDG_DATA_DIRS", (home.path() / "none").c_str(), 1);
    setenv("WINEPREFIX", (home.path() / "no-wine").c_str(), 1);
    EXPECT_EQ(userDataHome(), data.string());

    const KeyPair trusted;
    TradePackage package;
    std::string why, installed;
    ASSERT_TRUE(openTradePackage(packageOf(trusted, {{"cjzq", kLauncher}, {"broker.conf", kSettings}}), trusted.publicPem,
                                 changjiang(), package, why)) << why;
    std::map<std::string, std::string> found;
    // The first text of a pair is the short name, under which the result is stored; the second is
    // the programme's file name.
    FindProgramShortcuts({{"长江", "cjzq"}}, found);
    EXPECT_TRUE(found.empty()) << "nothing before the installation";
    ASSERT_TRUE(installTradePackage(package, changjiang(), "/opt/quorvin/", data.string(), installed, why)) << why;
    const fs::path folder = data / "QuorvinTrade" / "cjzq";
    EXPECT_EQ(fs::path(installed), folder / "cjzq");
    struct stat launcher {};
    ASSERT_EQ(::stat((folder / "cjzq").c_str(), &launcher), 0);
    // The tar header gives each member mode 0644, so the right to run comes from the installation
    // and goes to the programme, not to the settings.
    EXPECT_TRUE(launcher.st_mode & S_IXUSR) << "the programme runs";
    struct stat settings {};
    ASSERT_EQ(::stat((folder / "broker.conf").c_str(), &settings), 0);
    EXPECT_FALSE(settings.st_mode & S_IXUSR);
    std::ifstream clientHome(folder / "client-home");
    std::string line;
    std::getline(clientHome, line);
    // The installer writes this file itself, with the programme folder less its last slash. That
    // is why a package bringing its own client-home is refused.
    EXPECT_EQ(line, "/opt/quorvin");

    // The return value counts the programmes found: two are asked for and one is installed.
    ASSERT_EQ(FindProgramShortcuts({{"长江", "cjzq"}, {"蓝海", "lhzq"}}, found), 1);
    ASSERT_EQ(found.count("长江"), 1u);
    EXPECT_EQ(fs::path(found["长江"]), folder / "cjzq");
    EXPECT_EQ(found.count("蓝海"), 0u);
    // An entry starting a programme of that name that does not run is no installation.
    fs::permissions(folder / "cjzq", fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::remove);
    // Emptied so that the result of the earlier search cannot pass for a new one.
    found.clear();
    FindProgramShortcuts({{"长江", "cjzq"}}, found);
    EXPECT_TRUE(found.empty());
    for (const auto& [name, value] : saved)
        value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
}

// Checks that the installed list, the key file and the package agree, so a change to one of them
// without the others fails here.
TEST(TradePackage, TheDemoPackageIsTheListsAndPassesTheTrustedKey)
{
    std::ifstream listFile(testpaths::installFolder("/system/kwosetting/TradeDownList.xml"), std::ios::binary);
    std::ifstream keysFile(testpaths::installFolder("/system/kwosetting/trade_keys.pem"), std::ios::binary);
    ASSERT_TRUE(listFile && keysFile);
    std::stringstream list, keys;
    list << listFile.rdbuf();
    keys << keysFile.rdbuf();
    std::vector<TradeProgram> programs;
    // No function for the initials is given; the pinyin keys play no part in this test.
    ASSERT_TRUE(readTradeDownList(list.str(), "/opt/quorvin/", {}, programs));
    const TradeProgram* program = findTradeProgram(programs, 1, "长江证券");
    ASSERT_NE(program, nullptr);
    ASSERT_EQ(program->downloads.size(), 1u);
    const std::string& address = program->downloads[0].address;
    const std::string file = address.substr(address.rfind('/') + 1);
    // "/download/trade/" has 16 characters, so its last slash lies 15 after its start. The
    // equality holds only if the file is directly in that folder.
    EXPECT_EQ(address.find("/download/trade/"), address.rfind('/') - 15) << "served by the web peer: " << address;
    std::ifstream packageFile(testpaths::installFolder("/bin/peers-trade/" + file), std::ios::binary);
    ASSERT_TRUE(packageFile) << file;
    std::stringstream bytes;
    bytes << packageFile.rdbuf();
    TradePackage package;
    std::string why;
    EXPECT_TRUE(openTradePackage(bytes.str(), keys.str(), *program, package, why)) << why;
    EXPECT_EQ(package.brokerName, program->name);
}

} // namespace
} // namespace tools
