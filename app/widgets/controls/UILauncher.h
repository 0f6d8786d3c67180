#pragma once

#include "UILauncherBase.h"

#include <tuple>
#include <utility>

// Launches a new dialog D built from copies of the given constructor arguments. The dialog deletes
// itself when it closes; exec() returns the dialog's exec() value.
template <typename D, typename... Args> class UILauncher : public UILauncherBase {
public:
    explicit UILauncher(Args... args)
        : m_args(std::move(args)...)
    {
    }

protected:
    int launch() override
    {
        D* dialog = std::apply([](const auto&... a) { return new D(a...); }, m_args);
        dialog->setAttribute(Qt::WA_DeleteOnClose); // QDialog::exec deletes it before returning
        return dialog->exec();
    }

private:
    std::tuple<Args...> m_args;
};
