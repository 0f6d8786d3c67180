#pragma once

#include "UILauncherBase.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <tuple>
#include <utility>

// Launches one dialog D, built at the first run from copies of the given constructor arguments,
// and shows that same dialog again at every later run. The launcher lives in the GUI thread, so
// callers on any thread may share it.
template <typename D, typename... Args> class UIMesLauncher : public UILauncherBase {
public:
    explicit UIMesLauncher(Args... args)
        : m_args(std::move(args)...)
    {
        moveToThread(QCoreApplication::instance()->thread());
    }

    // The dialog once built; null before the first run or after its parent deleted it.
    D* dialog() const { return m_dialog.load(); }

protected:
    int launch() override
    {
        D* dialog = m_dialog.load();
        if (!dialog) {
            dialog = std::apply([](const auto&... a) { return new D(a...); }, m_args);
            m_dialog = dialog;
            QObject::connect(dialog, &QObject::destroyed, this, [this] { m_dialog = nullptr; });
        }
        // Two callers may both find the dialog closed; the later one finds it showing and leaves
        // it to the running showing.
        if (dialog->isVisible())
            return 0;
        return dialog->exec();
    }

private:
    std::tuple<Args...> m_args;
    std::atomic<D*> m_dialog {nullptr};
};
