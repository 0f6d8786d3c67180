#pragma once

// How a readable shape (text, bar code, 2-D code) turns the data-source ids it keeps into the
// text it shows and marks. The shape library knows no sources: the document that holds the shape
// resolves the ids against its pool of sources.

#include <memory>
#include <string>
#include <utility>
#include <vector>

class DataSourceResolver {
public:
    virtual ~DataSourceResolver() = default;
    // The current values of the sources with these ids, joined in order; ids the resolver does
    // not know add nothing.
    virtual std::wstring resolve(const std::vector<std::string>& ids) const = 0;
};

// A second base of the readable shapes. The document installs itself when the shape (or a group
// holding it) enters the document and removes itself when it leaves; a shape outside any
// document has no resolver and uses its stored content. The link is weak, so a shape that
// outlives its document never reaches a destroyed one.
//
// Copies (clones, undo snapshots) start without a resolver, and assigning content keeps the
// target's: the link belongs to the object in the document, not to its content.
class DataSourceReader {
public:
    std::shared_ptr<const DataSourceResolver> dataSourceResolver() const { return m_resolver.lock(); }
    void setDataSourceResolver(std::weak_ptr<const DataSourceResolver> resolver) { m_resolver = std::move(resolver); }

    // The joined values of `ids` through the installed resolver; false without one (`out` is
    // then left as it was).
    bool resolveDataSources(const std::vector<std::string>& ids, std::wstring& out) const
    {
        const std::shared_ptr<const DataSourceResolver> resolver = m_resolver.lock();
        if (!resolver)
            return false;
        out = resolver->resolve(ids);
        return true;
    }

protected:
    DataSourceReader() = default;
    DataSourceReader(const DataSourceReader&) { }
    DataSourceReader& operator=(const DataSourceReader&) { return *this; }
    virtual ~DataSourceReader() = default;

private:
    std::weak_ptr<const DataSourceResolver> m_resolver;
};
