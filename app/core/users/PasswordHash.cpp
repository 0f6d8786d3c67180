/*
 * Turns a password into one text that carries everything needed to check it later, and checks
 * passwords against such texts. Making a hash draws a salt, derives the key and joins four fields
 * with '$'. Checking parses those fields first, then derives again with the stored salt, iteration
 * count and length, so hashes made with other counts still verify. Nothing is kept between calls.
 */
#include "PasswordHash.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>
#include <QVector>

namespace {

const QLatin1String kScheme("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// Bounds on what a stored hash may ask for: a damaged or hostile setting must not make a sign-in
// run for minutes.
constexpr int kMinIterations = 1000;
constexpr int kMaxIterations = 10000000;

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

// Strict decoding: one invalid character fails the whole field, and so does an empty result.
bool decodeBase64(const QString& text, QByteArray& out)
{
    const auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return false;
    out = *result;
    return !out.isEmpty();
}

bool parse(const QString& text, Parsed& parsed)
{
    // '$' is not in the base64 alphabet, so it cannot occur inside the salt or hash field.
    const QStringList parts = text.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != kScheme)
        return false;
    bool ok = false;
    parsed.iterations = parts.at(1).toInt(&ok);
    if (!ok || parsed.iterations < kMinIterations || parsed.iterations > kMaxIterations)
        return false;
    if (!decodeBase64(parts.at(2), parsed.salt) || !decodeBase64(parts.at(3), parsed.hash))
        return false;
    // This length becomes the output length in verify, so the upper bound also limits the work.
    return parsed.hash.size() >= 16 && parsed.hash.size() <= 64;
}

QByteArray derive(const QString& password, const QByteArray& salt, int iterations, int length)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              static_cast<quint64>(length));
}

bool equalInConstantTime(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // Differences are gathered with OR and no early exit, so the time does not show where the
    // first one lies.
    unsigned char difference = 0;
    for (int i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}

} // namespace

QString PasswordHash::make(const QString& password, int iterations)
{
    // Clamped to the range parse accepts, or the new hash could never verify: 10 becomes 1000.
    iterations = qBound(kMinIterations, iterations, kMaxIterations);
    // 16 bytes are 4 words; kSaltBytes must stay a multiple of 4, or the salt would read past
    // them.
    QVector<quint32> words(kSaltBytes / 4);
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray salt(reinterpret_cast<const char*>(words.constData()), kSaltBytes);
    const QByteArray hash = derive(password, salt, iterations, kHashBytes);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kScheme)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool PasswordHash::verify(const QString& password, const QString& stored)
{
    Parsed parsed;
    if (!parse(stored, parsed))
        return false;
    return equalInConstantTime(derive(password, parsed.salt, parsed.iterations, parsed.hash.size()), parsed.hash);
}

bool PasswordHash::isHash(const QString& text)
{
    Parsed parsed;
    return parse(text, parsed);
}
