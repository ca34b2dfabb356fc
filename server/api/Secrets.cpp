/*
 * Draws random tokens, seeds and join codes, and derives the hashes that go with tokens and
 * passwords. A token's storage hash and CSRF value are recomputed from the token whenever they are
 * needed, each under its own fixed key.
 */
#include "Secrets.h"

#include <sodium.h>

#include <array>

#include "ClassLimits.h"

namespace tiklar {

namespace {

constexpr std::size_t kTokenBytes = 16;
constexpr std::string_view kJoinCodeAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";

std::string Hex(const unsigned char* bytes, std::size_t size) {
    // sodium_bin2hex also writes a closing zero: 16 bytes need 33 characters, and pop_back leaves
    // 32.
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex;
}

// A keyed hash, so that the token's hash in the database and its CSRF token
// are unrelated values.
std::string KeyedHash(std::string_view text, std::string_view key) {
    std::array<unsigned char, crypto_generichash_BYTES> hash{};
    crypto_generichash(hash.data(), hash.size(),
                       reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                       reinterpret_cast<const unsigned char*>(key.data()), key.size());
    return Hex(hash.data(), hash.size());
}

} // namespace

bool StartSecrets() {
    // sodium_init gives 1 when the library was started before, so a repeated call succeeds too.
    return sodium_init() >= 0;
}

std::string NewToken() {
    std::array<unsigned char, kTokenBytes> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    return Hex(bytes.data(), bytes.size());
}

bool LooksLikeToken(std::string_view text) {
    if (text.size() != kTokenBytes * 2)
        return false;
    for (const char ch : text)
        if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f')))
            return false;
    return true;
}

std::string TokenHash(std::string_view token) {
    // Changing this key changes the hash of each token, and attempts already stored would no
    // longer be found by their cookies.
    return KeyedHash(token, "tiklar-class: token in storage");
}

std::string CsrfOf(std::string_view token) {
    return KeyedHash(token, "tiklar-class: CSRF token of it");
}

bool SameSecret(std::string_view a, std::string_view b) {
    // The sizes are compared first because sodium_memcmp reads a.size() bytes from both.
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

uint64_t NewSeed() {
    uint64_t seed = 0;
    randombytes_buf(&seed, sizeof seed);
    return seed;
}

std::string NewJoinCode() {
    std::string code;
    // randombytes_uniform picks an index from 0 to 30 evenly; a plain remainder would favour some
    // letters.
    for (std::size_t at = 0; at < kJoinCodeLength; ++at)
        code += kJoinCodeAlphabet[randombytes_uniform(kJoinCodeAlphabet.size())];
    return code;
}

std::optional<std::string> HashPassword(std::string_view password) {
    std::array<char, crypto_pwhash_STRBYTES> hash{};
    if (crypto_pwhash_str(hash.data(), password.data(), password.size(),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return std::nullopt;
    // The text ends at its first zero and carries its own salt and limits, so PasswordMatches
    // needs nothing else.
    return std::string(hash.data());
}

bool PasswordMatches(const std::string& hash, std::string_view password) {
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

} // namespace tiklar
