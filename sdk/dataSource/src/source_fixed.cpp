/*
 * Yields a constant value: the configured text, or a single newline when the kind is LineBreak, in
 * which case the text is ignored.
 */
#include "dataSource/Sources.h"

#include <QString>

FixedDataEntity::FixedDataEntity(DataSourceType)
{
}

SdkError FixedDataEntity::previewValue(std::wstring& out) const
{
    out = m_param.kind == FixedDataParam::LineBreak ? std::wstring(L"\n") : m_param.text;
    return kErrSuccess;
}

std::string FixedDataEntity::getDescription() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_param.kind == FixedDataParam::LineBreak)
        return "Line break";
    return "Fixed text \"" + QString::fromStdWString(m_param.text).toStdString() + "\"";
}
