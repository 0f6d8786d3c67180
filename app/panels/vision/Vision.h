#pragma once

// The program's one access to the vision module: a plug-in library loaded at run time that locates
// workpieces in camera pictures. The object keeps what the program hands the module (source mode,
// working picture, lens in use) so that a module loaded later starts from the program's state.

#include <QImage>
#include <QString>

class QLibrary;

class Vision {
public:
    static Vision& getInstance();

    // Loads the vision module from the plug-in folder. False when it is missing or unusable; the
    // reason is kept for getLastError.
    bool init();
    bool isLoaded() const { return m_library != nullptr; }
    QString getLastError() const { return m_lastError; }

    // 0: the module locates in the camera picture; 1: in its alternate picture (batch marking).
    void setSourceMode(int mode) { m_sourceMode = mode; }
    int sourceMode() const { return m_sourceMode; }

    // The picture the module locates in.
    void setImage(const QImage& image) { m_image = image; }
    void clearImage() { m_image = QImage(); }
    QImage image() const { return m_image; }

    // Which galvanometer lens is in use (true: lens B). True when the module took it.
    bool switchGalvoB(bool lensB);
    bool galvoB() const { return m_galvoB; }

    // The plug-in file name without folder, for the platform.
    static QString moduleFileName();

private:
    Vision() = default;
    ~Vision();
    Vision(const Vision&) = delete;
    Vision& operator=(const Vision&) = delete;

    QLibrary* m_library = nullptr;
    QString m_lastError;
    int m_sourceMode = 0;
    QImage m_image;
    bool m_galvoB = false;
};
