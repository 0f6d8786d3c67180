#pragma once

#include <QString>

// Salted, slow hashes of passwords, the only form in which the program keeps a password:
// "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>" (PBKDF2-HMAC-SHA256, 16-byte salt).
// A built-in password becomes a setting whose shipped default is such a hash of the same password.
class PasswordHash {
public:
    static constexpr int kDefaultIterations = 100000;

    PasswordHash() = delete;

    // A new hash of password with a fresh random salt.
    static QString make(const QString& password, int iterations = kDefaultIterations);
    // True when password hashes to stored; the comparison takes the same time wherever the
    // hashes differ. Text that is not a well-formed hash matches nothing.
    static bool verify(const QString& password, const QString& stored);
    // True when text has the form of a hash (it says nothing about which password it holds).
    static bool isHash(const QString& text);
};
