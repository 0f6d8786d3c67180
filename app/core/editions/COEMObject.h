#pragma once

#include "IOEMObject.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <cstddef>

// The generic edition, and the base of every brand edition: the edition code and a feature map
// that is filled by the constructors and never changes afterwards.
class COEMObject : public IOEMObject {
public:
    // Codes longer than 63 bytes are cut (at a character boundary) and the cut is logged.
    explicit COEMObject(const char* code);
    virtual ~COEMObject();

    COEMObject(const COEMObject&) = delete;
    COEMObject& operator=(const COEMObject&) = delete;

    const char* name() const override;
    bool adminPassword(QString& password) const override;
    QVariant value(const QString& key) const override;
    QWidget* createToolbarParts(QWidget* parent) override;
    void retranslateToolbarParts() override;
    void release() override;

    static constexpr int kCodeCapacity = 64;

    // One row of a feature table: a key and its value, 0 (off) or 1 (on).
    struct Feature {
        const char* key;
        int value;
    };

protected:
    // Writes (or adds) each feature in order, so a later row wins over an earlier one.
    template <std::size_t N> void setFeatures(const Feature (&features)[N])
    {
        for (const Feature& feature : features)
            m_features.insert(QString::fromLatin1(feature.key), feature.value);
    }

    // The administrator password this edition stores: [Security] "AdminPassword" of the edition's
    // own oem.ini, or shippedHash when that file does not set it.
    QString storedAdminPassword(const char* shippedHash) const;

    // The hash of the generic edition's administrator password, shipped in code as the fallback.
    static const char* const kGenericAdminPasswordHash;

private:
    char m_code[kCodeCapacity];
    QMap<QString, QVariant> m_features;
};
