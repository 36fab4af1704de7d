// The script archive "scripts/all.bnut.a": RC4 cipher text (key = the first 16 bytes of the SHA-1
// digest of a 20-byte pass phrase) of one snappy block in the raw format, whose text is the whole
// Squirrel source of the game. No header, trailer or checksum.
#pragma once

#include <cstddef>
#include <string>

namespace Sample {

// Length of the archive pass phrase in bytes.
constexpr std::size_t kArchivePassPhraseSize = 20;

// Largest uncompressed script text accepted from an archive.
constexpr std::size_t kMaxArchiveTextSize = 64u * 1024u * 1024u;

// Largest archive file accepted: the longest block snappy makes of kMaxArchiveTextSize bytes. A
// longer file cannot hold a text the decompressor accepts, so it is refused unread.
std::size_t MaxArchiveFileSize();

// The pass phrase of this build, built at run time. Never log it.
std::string ArchivePassPhrase();

// Decrypts length bytes in place. False when the pass phrase is not 20 bytes long, data is null
// with a non-zero length, or length is negative. RC4 is symmetric: the same call encrypts.
bool DecryptBuffer(const std::string& passPhrase, unsigned char* data, int length);

// Uncompresses one raw snappy block into text. False (text emptied) when the block is damaged
// or announces more than kMaxArchiveTextSize bytes.
bool UncompressArchiveText(const unsigned char* data, std::size_t length, std::string& text);

// Builds archive bytes from source text: snappy block, then RC4 under the pass phrase.
// False when the pass phrase is unusable or the text is too long for an archive.
bool PackScriptArchive(const std::string& passPhrase, const std::string& text, std::string& archive);

}  // namespace Sample
