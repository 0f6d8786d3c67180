#include "CApp.h"

CApp::CApp(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

CApp* CApp::instance()
{
    return qobject_cast<CApp*>(QCoreApplication::instance());
}
