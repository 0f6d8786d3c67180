/*
 * Keeps the registered shell as a plain pointer and ends the program through it.
 */
#include "AppShell.h"

#include <QCoreApplication>
#include <QtGlobal>

namespace {

AppShell* s_shell = nullptr;
std::function<void(int)> s_exitFunction;

} // namespace

AppShell::~AppShell()
{
    // Nothing else resets this raw pointer when the shell dies; a shell registered later is left
    // in place.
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

bool AppShell::closeProgram(int exitCode)
{
    // Closing comes first: a refusal returns before any exit request, so the program keeps
    // running.
    if (s_shell && !s_shell->closeShellWidget())
        return false;
    if (s_exitFunction)
        s_exitFunction(exitCode);
    else
        QCoreApplication::exit(exitCode);
    return true;
}

void AppShell::setExitFunctionForTests(std::function<void(int)> exitFunction)
{
    s_exitFunction = std::move(exitFunction);
}
