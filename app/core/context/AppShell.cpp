#include "AppShell.h"

#include <QtGlobal>

namespace {

AppShell* s_shell = nullptr;

} // namespace

AppShell::~AppShell()
{
    if (s_shell == this)
        s_shell = nullptr;
}

AppShell* AppShell::instance()
{
    return s_shell;
}

void AppShell::setInstance(AppShell* shell)
{
    s_shell = shell;
}

QWidget* AppShell::widgetOrNull()
{
    return s_shell ? s_shell->shellWidget() : nullptr;
}

bool AppShell::isDevEnvRun()
{
    return qEnvironmentVariableIsSet("DevEnvDir");
}
