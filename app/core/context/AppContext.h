#pragma once

#include "MesSignals.h"

#include <QObject>
#include <QPointer>

#include <memory>

class IOEMObject;
class ZurClientProcess;

// What the levels below the application need of the running program: the device client, the
// relay of its messages, the edition, and the application-wide notifications. The application
// object owns one and registers it as it starts; a program without one (a test of a single
// window) finds instance() null and its windows go without, as they would without a device.
// The context keeps no object alive: the application owns the client, relay and edition.
class AppContext : public QObject {
    Q_OBJECT

public:
    explicit AppContext(QObject* parent = nullptr);
    // Unregisters itself when it is the registered context.
    ~AppContext() override;

    // The registered context, or null.
    static AppContext* instance();
    static void setInstance(AppContext* context);

    // The device client while it exists; empty before start-up has created it and after shut-down.
    std::shared_ptr<ZurClientProcess> client() const { return m_client.lock(); }
    void setClient(const std::shared_ptr<ZurClientProcess>& client) { m_client = client; }
    // The device message relay; null until start-up has created it.
    MesSignals* mesSignals() const { return m_mesSignals; }
    void setMesSignals(MesSignals* relay) { m_mesSignals = relay; }
    // The edition the program runs as; null until start-up has chosen it.
    IOEMObject* oemObject() const { return m_oemObject; }
    void setOemObject(IOEMObject* edition) { m_oemObject = edition; }

    // The same, through the registered context (empty or null without one).
    static std::shared_ptr<ZurClientProcess> deviceClient();
    static MesSignals* relay();
    static IOEMObject* edition();

    // Raise these where the change happens; the application re-raises them under its own names
    // (CApp::signalLanguageChanage, CApp::signalAppParamChanage).
    void notifyLanguageChanged() { emit languageChanged(); }
    void notifyParametersChanged() { emit parametersChanged(); }

signals:
    // The current language changed and the translators were reloaded; windows re-translate.
    void languageChanged();
    // Device or program parameters were changed by a settings dialog.
    void parametersChanged();

private:
    std::weak_ptr<ZurClientProcess> m_client;
    QPointer<MesSignals> m_mesSignals;
    IOEMObject* m_oemObject = nullptr;
};
