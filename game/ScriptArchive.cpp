#include "ScriptArchive.h"

#include <nettle/arcfour.h>
#include <nettle/sha1.h>
#include <snappy.h>

#include <climits>
#include <cstdint>
#include <cstring>

#ifndef QZ_ARCHIVE_PASSPHRASE
#error "QZ_ARCHIVE_PASSPHRASE must be defined by the build"
#endif

namespace Sample {
namespace {

static_assert(sizeof(QZ_ARCHIVE_PASSPHRASE) == kArchivePassPhraseSize + 1,
              "QZ_ARCHIVE_PASSPHRASE must be exactly 20 bytes");

// The pass phrase as five little-endian 32-bit words under a mask, evaluated at compile time so the
// phrase itself is not stored as text.
constexpr std::uint32_t kPassPhraseMask = 0x9E3779B9u;
constexpr std::uint32_t PassPhraseWord(const char (&phrase)[kArchivePassPhraseSize + 1], int i) {
    std::uint32_t word = 0;
    for (int b = 3; b >= 0; --b) word = word << 8 | static_cast<unsigned char>(phrase[4 * i + b]);
    return word ^ kPassPhraseMask;
}
constexpr std::uint32_t kPassPhraseWords[5] = {
    PassPhraseWord(QZ_ARCHIVE_PASSPHRASE, 0), PassPhraseWord(QZ_ARCHIVE_PASSPHRASE, 1),
    PassPhraseWord(QZ_ARCHIVE_PASSPHRASE, 2), PassPhraseWord(QZ_ARCHIVE_PASSPHRASE, 3),
    PassPhraseWord(QZ_ARCHIVE_PASSPHRASE, 4)};

constexpr std::size_t kRc4KeySize = 16;

// Overwrites key material so it does not linger on the stack.
void Wipe(void* p, std::size_t n) {
    volatile unsigned char* bytes = static_cast<volatile unsigned char*>(p);
    while (n--) *bytes++ = 0;
}

}  // namespace

std::size_t MaxArchiveFileSize() { return snappy::MaxCompressedLength(kMaxArchiveTextSize); }

std::string ArchivePassPhrase() {
    std::string phrase(kArchivePassPhraseSize, '\0');
    for (std::size_t i = 0; i < kArchivePassPhraseSize; ++i)
        phrase[i] = static_cast<char>((kPassPhraseWords[i / 4] ^ kPassPhraseMask) >> (8 * (i % 4)) & 0xFF);
    return phrase;
}

bool DecryptBuffer(const std::string& passPhrase, unsigned char* data, int length) {
    if (passPhrase.size() != kArchivePassPhraseSize || length < 0 || (data == nullptr && length != 0))
        return false;

    sha1_ctx hash;
    sha1_init(&hash);
    sha1_update(&hash, passPhrase.size(), reinterpret_cast<const std::uint8_t*>(passPhrase.data()));
    std::uint8_t digest[SHA1_DIGEST_SIZE];
    sha1_digest(&hash, sizeof digest, digest);

    arcfour_ctx cipher;
    arcfour_set_key(&cipher, kRc4KeySize, digest);
    if (length > 0) arcfour_crypt(&cipher, static_cast<std::size_t>(length), data, data);

    Wipe(digest, sizeof digest);
    Wipe(&cipher, sizeof cipher);
    Wipe(&hash, sizeof hash);
    return true;
}

bool UncompressArchiveText(const unsigned char* data, std::size_t length, std::string& text) {
    text.clear();
    const char* block = reinterpret_cast<const char*>(data);
    std::size_t announced = 0;
    if (data == nullptr || !snappy::GetUncompressedLength(block, length, &announced) ||
        announced > kMaxArchiveTextSize)
        return false;
    if (!snappy::Uncompress(block, length, &text)) {
        text.clear();
        return false;
    }
    return true;
}

bool PackScriptArchive(const std::string& passPhrase, const std::string& text, std::string& archive) {
    archive.clear();
    if (text.size() > kMaxArchiveTextSize) return false;
    snappy::Compress(text.data(), text.size(), &archive);
    if (archive.size() > static_cast<std::size_t>(INT_MAX) ||
        !DecryptBuffer(passPhrase, reinterpret_cast<unsigned char*>(archive.data()),
                       static_cast<int>(archive.size()))) {
        archive.clear();
        return false;
    }
    return true;
}

}  // namespace Sample
