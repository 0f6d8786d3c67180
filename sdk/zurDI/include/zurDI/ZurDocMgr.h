#pragma once

#include "utils/Path.h"
#include "utils/SdkError.h"
#include "zurDI/ZurDoc.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The process-wide list of documents. It holds weak references only: a document lives exactly as
// long as the program holds it, and the list shows the documents that are still alive.
class ZurDocMgr {
public:
    static ZurDocMgr* instance();

    // A new empty document titled `name` (UTF-32 text; none: no title).
    ZurDocPtr createDoc(const wchar_t* name = nullptr);
    ZurDocPtr newDoc(const wchar_t* name = nullptr) { return createDoc(name); }
    // A new document read from the file (each call makes a new object); null and the reading
    // error on failure, 0 on success.
    ZurDocPtr openDoc(const std::wstring& path, SdkError& err);
    // A new document (no file path) holding the shapes of a vector file; null and the import's
    // error on failure (see ShapeMgr::importVectorFile).
    ZurDocPtr importDocFile(const utils::path& path, SdkError& err);
    // Forgets the document (kErrNotFound when it is not listed); its holders keep it alive.
    SdkError closeDoc(const ZurDocPtr& doc);
    // The listed documents that are still alive, oldest first.
    std::vector<ZurDocPtr> docs() const;

    // The file types other than documents that can be opened (imported), one file-dialog pattern
    // list each.
    static std::vector<std::string> supportDocFileTypes();

private:
    ZurDocMgr() = default;
    void prune() const;

    mutable std::mutex m_mutex;
    mutable std::vector<std::weak_ptr<ZurDoc>> m_docs;
};
