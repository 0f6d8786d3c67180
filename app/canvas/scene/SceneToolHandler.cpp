#include "SceneToolHandler.h"

namespace {

// Constant-initialised: set before any handler made while the libraries load can install itself.
SceneToolHandler* g_installed = nullptr;

} // namespace

SceneToolHandler* SceneToolHandler::installed()
{
    return g_installed;
}

void SceneToolHandler::install(SceneToolHandler* handler)
{
    g_installed = handler;
}
