#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tiklar {

// Tokens, seeds, join codes and password hashes, all from libsodium. Call
// StartSecrets once before any of the others; false when libsodium cannot start.
bool StartSecrets();

// A random 128-bit token as 32 lower-case hex digits: what a cookie carries.
std::string NewToken();
// True for text of the form NewToken gives.
bool LooksLikeToken(std::string_view text);
// What the database keeps instead of a token: its hash, so that a copy of the
// data folder lets nobody in.
std::string TokenHash(std::string_view token);
// The CSRF token that belongs to a cookie's token, derived from it so that it
// needs no storage of its own; hex.
std::string CsrfOf(std::string_view token);
// Compares two secrets in a time that does not depend on where they differ.
bool SameSecret(std::string_view a, std::string_view b);

uint64_t NewSeed();
// 6 characters without look-alikes: no 0 or O, no 1, I or L.
std::string NewJoinCode();

// argon2id with libsodium's interactive limits; nullopt when the memory for it
// could not be had.
std::optional<std::string> HashPassword(std::string_view password);
bool PasswordMatches(const std::string& hash, std::string_view password);

} // namespace tiklar
