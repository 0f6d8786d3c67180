/*
 * Hands data source creation to DataSourceEntity, passing the error reference through.
 */
#include "zurDI/ZurDoc.h"

std::shared_ptr<DataSourceEntity> ZurDoc::createDataSource(DataSourceType type, SdkError& err)
{
    return DataSourceEntity::create(type, err);
}
