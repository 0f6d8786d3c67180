/*
 * Creates, reads and imports documents and keeps a registry of those still alive. The registry
 * holds weak pointers, so callers own the documents, and one disappears when its last owner lets
 * go. Expired entries are swept out whenever the registry is next used. Files are loaded before
 * the mutex is taken, so a slow read does not block other callers.
 */
#include "zurDI/ZurDocMgr.h"

#include "shape/GroupEntity.h"
#include "shape/ShapeMgr.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>

ZurDocMgr* ZurDocMgr::instance()
{
    static ZurDocMgr mgr;
    return &mgr;
}

// The caller must hold m_mutex, since this erases from m_docs and invalidates its iterators.
void ZurDocMgr::prune() const
{
    m_docs.erase(
        std::remove_if(m_docs.begin(), m_docs.end(), [](const std::weak_ptr<ZurDoc>& w) { return w.expired(); }),
        m_docs.end());
}

ZurDocPtr ZurDocMgr::createDoc(const wchar_t* name)
{
    auto doc = std::make_shared<ZurDoc>();
    if (name)
        doc->setTitle(QString::fromWCharArray(name).toStdString());
    std::lock_guard<std::mutex> lock(m_mutex);
    prune();
    m_docs.push_back(doc);
    return doc;
}

ZurDocPtr ZurDocMgr::openDoc(const std::wstring& path, SdkError& err)
{
    auto doc = std::make_shared<ZurDoc>();
    // err is written on success too. A document that fails to read is never registered.
    err = doc->readFromFile(utils::path(QString::fromStdWString(path)));
    if (err != kErrSuccess)
        return ZurDocPtr();
    std::lock_guard<std::mutex> lock(m_mutex);
    prune();
    m_docs.push_back(doc);
    return doc;
}

ZurDocPtr ZurDocMgr::importDocFile(const utils::path& path, SdkError& err)
{
    auto group = ShapeMgr::importVectorFile(path.getPathA(), err);
    if (!group)
        return ZurDocPtr();
    auto doc = std::make_shared<ZurDoc>();
    // Only the last suffix is dropped: "part.v2.dxf" gives the title "part.v2".
    doc->setTitle(QFileInfo(path.toQString()).completeBaseName().toStdString());
    err = doc->adoptImportedGroup(group);
    if (err != kErrSuccess)
        return ZurDocPtr();
    std::lock_guard<std::mutex> lock(m_mutex);
    prune();
    m_docs.push_back(doc);
    return doc;
}

SdkError ZurDocMgr::closeDoc(const ZurDocPtr& doc)
{
    if (!doc)
        return kErrIllegalParam;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Must come before the search, because pruning afterwards would invalidate the iterator.
    prune();
    auto it
        = std::find_if(m_docs.begin(), m_docs.end(), [&](const std::weak_ptr<ZurDoc>& w) { return w.lock() == doc; });
    if (it == m_docs.end())
        return kErrNotFound;
    // Only unregisters: the document lives on while anyone holds it, and closing it a second time
    // gives kErrNotFound.
    m_docs.erase(it);
    return kErrSuccess;
}

std::vector<ZurDocPtr> ZurDocMgr::docs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<ZurDocPtr> out;
    for (const auto& w : m_docs)
        if (ZurDocPtr d = w.lock())
            out.push_back(std::move(d));
    prune();
    return out;
}

std::vector<std::string> ZurDocMgr::supportDocFileTypes()
{
    // Each entry is one group of patterns, separated by spaces where a group has several.
    return {"*.dxf", "*.plt *.hpgl", "*.svg", "*.ai", "*.png *.jpg *.jpeg *.bmp *.tif *.tiff"};
}
