#include "Utils/ResourceInit.h"
#include "zurDI/ZurDirMgr.h"

#include <QApplication>
#include <QIcon>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorix"));
    QApplication::setOrganizationName(QStringLiteral("Quorix"));
    ZurDirMgr::init();
    quorixInitResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/Resources/images/default/app.svg")));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quorix"));
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
