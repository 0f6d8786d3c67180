/*
 * Keeps the elements in a vector whose order is the order of the text, so remove and swap change
 * what getContent joins. Both check their indexes before touching the vector.
 */
#include "dataSource/DataSourceEntityList.h"

#include <utility>

void DataSourceEntityList::append(const std::string& key, std::shared_ptr<DataSourceEntity> entity)
{
    // Neither a repeated key nor a null source is refused.
    m_items.emplace_back(key, std::move(entity));
}

SdkError DataSourceEntityList::remove(size_t index)
{
    if (index >= m_items.size())
        return kErrOutOfRange;
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
    return kErrSuccess;
}

SdkError DataSourceEntityList::swap(size_t first, size_t second)
{
    if (first >= m_items.size() || second >= m_items.size())
        return kErrOutOfRange;
    std::swap(m_items[first], m_items[second]);
    return kErrSuccess;
}

std::wstring DataSourceEntityList::getContent() const
{
    // A null source adds no text, though its key still appears in getDsIdList.
    std::wstring content;
    for (const Item& item : m_items)
        if (item.second)
            content += item.second->getData();
    return content;
}

std::vector<std::string> DataSourceEntityList::getDsIdList() const
{
    std::vector<std::string> ids;
    ids.reserve(m_items.size());
    for (const Item& item : m_items)
        ids.push_back(item.first);
    return ids;
}
