#pragma once

#include "CDialog.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QTreeView>
#include <QVariant>

#include <memory>
#include <vector>

class QFileSystemModel;
class QItemSelection;
class QHBoxLayout;
class QKeyEvent;
class QListWidgetItem;
class QMouseEvent;
class CFileDialog;

namespace Ui {
class CFileDialog;
}

// Folder and file icons of the theme for the file manager's list.
class CFileIconProvider : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
};

// The file manager's list: a flat tree view over a file-system model. Keys and right clicks go to
// the owning dialog first (the file operations), then to the view.
class CFileListView : public QTreeView {
    Q_OBJECT
public:
    explicit CFileListView(QWidget* parent = nullptr);
    ~CFileListView() override;

    void setOwner(CFileDialog* owner) { m_owner = owner; }
    QFileSystemModel* fileModel() const { return m_model; }
    QSize sizeHint() const override;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QFileSystemModel* m_model = nullptr;
    CFileIconProvider* m_iconProvider = nullptr;
    CFileDialog* m_owner = nullptr;
};

// The program's own file manager: browses a fixed set of root folders (locations) and picks files
// to open, a name to save under, or only manages files (new folder, rename, copy, cut, paste,
// remove). Long copies run on a worker behind the wait dialog.
class CFileDialog : public CDialog {
    Q_OBJECT
public:
    enum Mode { Open = 0, Save = 1, Manage = 2 };
    enum Operation {
        OpOpen = 0x01,
        OpNewFolder = 0x02,
        OpRename = 0x04,
        OpCopy = 0x08,
        OpCut = 0x10,
        OpRemove = 0x20,
        OpPaste = 0x40,
        OpAll = 0xFFF
    };
    using Location = QPair<QString, QString>; // (path, display name)
    using Locations = std::vector<Location>;

    struct Options {
        QString title;
        int operations = OpAll;
        Locations locations;
        QStringList nameFilters;
        QString path;
    };

    explicit CFileDialog(QWidget* parent = nullptr);
    CFileDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter);
    ~CFileDialog() override;

    static QString getOpenFileName(const Options& options, QWidget* parent = nullptr);
    static QString getSaveFileName(const Options& options, QWidget* parent = nullptr);
    static void manage(const Options& options, QWidget* parent = nullptr);
    static QString getOpenFileName(const QString& filter, const QString& path, const QString& title,
                                   QWidget* parent = nullptr);
    static QString getSaveFileName(const QString& filter, const QString& path, const QString& title,
                                   QWidget* parent = nullptr);

    void setMode(int mode) { m_mode = mode; }
    int mode() const { return m_mode; }
    void setOperations(int mask) { m_operations = mask; }
    void setOperation(int bits, bool on);
    int operations() const { return m_operations; }
    void setFilter(QDir::Filters filter);
    QDir::Filters filter() const { return m_filter; }

    void setLocations(const Locations& locations);
    void addLocations(const Locations& locations);
    const Locations& locations() const { return m_locations; }
    void setNameFilters(const QStringList& filters);
    QStringList nameFilters() const { return m_nameFilters; }
    void setTitle(const QString& title);
    void setOptions(const Options& options);

    void setCustomWidget(QWidget* widget);
    QWidget* customWidget() const { return m_customWidget; }

    void setRootPath(const QString& path);
    void setCurrentPath(const QString& path);
    void selectNameFilter(const QString& filter);
    QString rootPath() const { return m_rootPath; }
    QString currentPath() const { return m_currentPath; }
    QString nameFilter() const { return m_nameFilter; }

    QString selectedFile() const;
    QStringList selectedFiles() const { return m_results; }
    QFileInfo currentFileInfo() const;
    QList<QFileInfo> selectedFileInfos() const;

    // 0: path is a location; 1: below a location; -1: below none.
    int locationOf(const QString& path) const;

    // The data folders, the documents and home folders and (with `withVolumes`) the mounted drives.
    static Locations standardLocations(bool withVolumes);
    // Folder of the last file manager dialog shown in this process.
    static QString lastFolder();

    // ---- File operations ----------------------------------------------------------------------
    bool onListKeyPress(QKeyEvent* e);
    bool onListMouseRelease(QMouseEvent* e);
    void showContextMenu(const QPoint& pos);
    void newFolder();
    void renameSelected();
    void copySelected();
    void cutSelected();
    void paste();
    void removeSelected();
    static bool hasClipboard();

    // The copy engine behind paste. It runs on a worker thread and asks the user through message
    // boxes; every function returns false when the paste must stop. A moved entry's source is removed
    // only after everything of it reached the destination.
    static bool copyFiles(const QList<QFileInfo>& entries, const QString& destination, bool move);
    static bool copyEntry(const QFileInfo& entry, const QString& destination, bool move);
    static bool copyFolder(const QFileInfo& folder, const QString& destination, bool move);
    static bool copyFile(const QFileInfo& file, const QString& destination, bool move);

    // Path helpers: "/" separators, no "." or ".." parts; and -1 when b lies outside a, 0 when equal,
    // 1 when b lies below a (compared by whole path components).
    static QString cleanPath(const QString& path);
    static int pathPrefixCompare(const QString& a, const QString& b);

public slots:
    int exec() override;

signals:
    void currentChanged(const QString& path);

private slots:
    void slot_deviceList_clicked(QListWidgetItem* item);
    void slot_enter_directory(const QModelIndex& index);
    void slot_currentChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void slot_combo_fileType_valueChanged(const QVariant& value);
    void on_btn_dirUp_clicked();
    void on_btn_yes_clicked();
    void on_btn_no_clicked();

private:
    void prepareToShow();
    void fillLocationList();
    void fillTypeBox();
    void showFolder();
    void applyModelNameFilters(const QString& filter);
    void enterDirectory(const QModelIndex& index = QModelIndex());
    QString rootLocationFor(const QString& path) const;
    QString impliedSuffix() const;
    QString completePath(const QString& path) const;
    QModelIndexList selectedRows() const;

    std::unique_ptr<Ui::CFileDialog> ui;
    QHBoxLayout* m_customLayout = nullptr;
    QWidget* m_customWidget = nullptr;
    int m_mode = Manage;
    int m_operations = OpAll;
    QDir::Filters m_filter = QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot;
    Locations m_locations;
    QStringList m_nameFilters;
    QString m_rootPath;
    QString m_currentPath;
    QString m_nameFilter;
    QStringList m_results;
};
