#pragma once

class QString;
class QVariant;
class QWidget;

// The edition the program runs as: everything that differs between the brands in code (the
// edition code, the administrator password of the built-in user "Admin", feature switches and an
// optional brand tool bar). Files that differ between editions are found through the edition
// resource paths instead. An owner ends the object only through release().
class IOEMObject {
public:
    // The edition code.
    virtual const char* name() const = 0;
    // Writes the stored administrator password (a PasswordHash text, never the password itself).
    virtual bool adminPassword(QString& password) const = 0;
    // The feature value for key; an absent key holds an empty string, which reads as off.
    virtual QVariant value(const QString& key) const = 0;
    // A new brand tool bar for the edit tool bar above the canvas, or null.
    virtual QWidget* createToolbarParts(QWidget* parent) = 0;
    virtual void retranslateToolbarParts() = 0;
    virtual void release() = 0;

protected:
    // Not virtual and not public: the object is destroyed only by release().
    ~IOEMObject() = default;
};

// The edition for code: a brand code ("RUX", "PIM", "YAT", "DOV", "TAV", "OSKA", "WEN", compared
// without regard to ASCII letter case) gives that brand's edition, any other code the generic
// edition under that code as it stands; a null or empty code gives null. The caller owns the result.
IOEMObject* createOEMObject(const char* code);
