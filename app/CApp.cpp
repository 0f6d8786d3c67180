/*
 * Owns the edition object. Replacing it releases the old one, and the destructor does the same by
 * setting null.
 */
#include "CApp.h"

#include "OEMObject/IOEMObject.h"

CApp::CApp(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

CApp::~CApp()
{
    setOemObject(nullptr);
}

CApp* CApp::instance()
{
    return qobject_cast<CApp*>(QCoreApplication::instance());
}

void CApp::setOemObject(IOEMObject* edition)
{
    // Setting the current edition again must not release it while it stays in use.
    if (edition == m_oemObject)
        return;
    if (m_oemObject)
        m_oemObject->release();
    m_oemObject = edition;
}
