// A broker's trading-programme package: any bytes read as an archive give members within the
// bounds or nothing; the same bytes as the signed contents of a package (signed here with a key
// of the run) open only with plain file names, the programme and the listed broker's settings.
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "trade/TradePackage.h"

namespace {

// Makes a fresh Ed25519 key pair when it is built. The public half is exported as PEM text, the
// form openTradePackage takes, so packages signed by sign() match that key and the fuzzed bytes
// can be tried as signed contents.
struct Signer {
    EVP_PKEY* key = nullptr;
    std::string publicPem;
    Signer()
    {
        EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(context);
        EVP_PKEY_keygen(context, &key);
        EVP_PKEY_CTX_free(context);
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PUBKEY(bio, key);
        char* data = nullptr;
        const long length = BIO_get_mem_data(bio, &data);
        publicPem.assign(data, size_t(length));
        BIO_free(bio);
    }
    // Ed25519 signs the whole message in one call and takes no separate digest, hence the null
    // digest argument. The 64 signature bytes become 88 Base64 characters and a terminator, which
    // fit the 128-byte buffer.
    std::string sign(const std::string& bytes) const
    {
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        unsigned char signature[64];
        size_t length = sizeof signature;
        EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key);
        EVP_DigestSign(context, signature, &length, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        EVP_MD_CTX_free(context);
        unsigned char text[128] = {};
        EVP_EncodeBlock(text, signature, int(length));
        return reinterpret_cast<char*>(text);
    }
};

// A ustar member header and its contents.
std::string member(const std::string& name, const std::string& bytes)
{
    char header[512] = {};
    std::snprintf(header, 100, "%s", name.c_str());
    std::snprintf(header + 100, 8, "%07o", 0644);
    std::snprintf(header + 124, 12, "%011o", unsigned(bytes.size()));
    header[156] = '0';
    std::memcpy(header + 257, "ustar", 6);
    // The ustar checksum counts its own field as eight spaces, so they are set after all other
    // fields and before the sum. The sum then overwrites them as six octal digits and a
    // terminator, leaving the last space.
    std::memset(header + 148, ' ', 8);
    unsigned sum = 0;
    for (unsigned char c : header)
        sum += c;
    std::snprintf(header + 148, 8, "%06o", sum);
    // Contents are padded with zeros to a full 512-byte block: 700 bytes get 324 more, while 512
    // bytes or none get nothing because of the outer remainder.
    return std::string(header, sizeof header) + bytes + std::string((512 - bytes.size() % 512) % 512, '\0');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // Static, so the key is generated once per process and not for each input.
    static const Signer signer;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<tools::TarMember> members;
    std::string why;
    if (tools::readTarArchive(bytes, members, why)) {
        size_t total = 0;
        for (const tools::TarMember& m : members)
            total += m.bytes.size();
        if (members.size() > 256 || total > (16u << 20))
            std::abort();
    }
    (void)tools::looksLikeTradePackage(bytes);
    tools::TradeProgram program;
    program.name = "长江证券";
    program.programName = "cjzq";
    tools::TradePackage package;
    // The outer archive has valid headers and ends with the two zero blocks that close a tar, so
    // only the inner package.tar carries arbitrary bytes.
    const std::string signedPackage =
        member("package.tar", bytes) + member("package.sig", signer.sign(bytes)) + std::string(1024, '\0');
    if (tools::openTradePackage(signedPackage, signer.publicPem, program, package, why)) {
        bool programme = false;
        for (const tools::TarMember& file : package.files) {
            if (file.folder || file.name.empty() || file.name.find('/') != std::string::npos || file.name == ".." ||
                file.name == "client-home")
                std::abort();
            // The programme file must carry the name set in programName above, and one such file
            // among the members is enough.
            programme = programme || file.name == "cjzq";
        }
        if (!programme || package.brokerName != program.name)
            std::abort();
    }
    return 0;
}
