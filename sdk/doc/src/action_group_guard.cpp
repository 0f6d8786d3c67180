/*
 * Holds a document's action group open for the guard's lifetime, so edits made meanwhile join one
 * undo step, committed when the outermost group ends.
 */
#include "doc/ActionGroupGuard.h"

#include "doc/DocEntity.h"

ActionGroupGuard::ActionGroupGuard(DocEntity& doc)
    : m_doc(&doc)
{
    m_doc->startActionGroup();
}

ActionGroupGuard::ActionGroupGuard(std::shared_ptr<DocEntity> doc)
    : m_doc(doc.get())
    , m_keep(std::move(doc))
{
    if (m_doc)
        m_doc->startActionGroup();
}

ActionGroupGuard::~ActionGroupGuard()
{
    if (m_doc)
        m_doc->finishActionGroup();
}
