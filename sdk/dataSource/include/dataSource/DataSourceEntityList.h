#pragma once

// The ordered variable-data elements of a text, bar code or 2-D code: pairs of a key (the
// source's uuid) and the source. A value type; copies share the sources.

#include "dataSource/DataSourceEntity.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class DataSourceEntityList {
public:
    using Item = std::pair<std::string, std::shared_ptr<DataSourceEntity>>;

    DataSourceEntityList() = default;

    size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    Item& operator[](size_t index) { return m_items[index]; }
    const Item& operator[](size_t index) const { return m_items[index]; }
    std::vector<Item>::const_iterator begin() const { return m_items.begin(); }
    std::vector<Item>::const_iterator end() const { return m_items.end(); }

    void append(const std::string& key, std::shared_ptr<DataSourceEntity> entity);
    // kErrOutOfRange for an index past the end.
    SdkError remove(size_t index);
    SdkError swap(size_t first, size_t second);
    void clear() { m_items.clear(); }

    // The current values joined in order (the preview of the content).
    std::wstring getContent() const;
    // The keys in order: what a shape keeps as its data sources.
    std::vector<std::string> getDsIdList() const;

private:
    std::vector<Item> m_items;
};
