#pragma once

#include <QApplication>
#include <QString>

#include <memory>

class AppContext;
class IOEMObject;
class MesObject;
class QLocalServer;
class QLockFile;
class ZurClientProcess;

// The program's application object. It owns the device client, the relay that turns the
// client's callbacks into Qt signals (MesObject) and the edition object; it keeps the
// single-instance channel and the document named on the command line, and broadcasts the
// application-wide notifications that windows follow: changed parameters, a changed language
// and a second start of the program.
class CApp : public QApplication {
    Q_OBJECT

public:
    CApp(int& argc, char** argv);
    ~CApp() override;

    // The application object, or null while none exists (or it is a plain QApplication).
    static CApp* instance();

    // The device client; empty until the post-splash initialisation has created it.
    std::shared_ptr<ZurClientProcess> client() const { return m_client; }
    // The device message relay; null until the post-splash initialisation.
    MesObject* mesObject() const { return m_mesObject; }

    // What the levels below the application reach of it: client, relay, edition and the
    // notifications (registered as AppContext::instance() while the application lives).
    AppContext* context() const { return m_context; }

    // The edition the program runs as; null until start-up has created it.
    IOEMObject* oemObject() const { return m_oemObject; }
    // Takes ownership of the edition, releasing the previous one.
    void setOemObject(IOEMObject* edition);

    // The document named on the command line (empty when none).
    QString fileToOpen() const { return m_fileToOpen; }
    QString startFile() const { return fileToOpen(); }
    void setFileToOpen(const QString& path) { m_fileToOpen = path; }

    // Single instance. The instance is the process that holds the lock file <run>/<name>.lock (run:
    // runDir()); it listens on the private socket <run>/<name> (user access only). A later start finds the
    // lock held by a live process, knocks on the socket (up to 500 ms) so that the running instance
    // raises its window, prints "<name> already running." and reports alreadyRunning(). A live
    // owner is never displaced, also when it does not answer; a lock left by a dead process is
    // taken over together with its socket.
    void initLocalConnection(const QString& name);
    // Creates the local server and listens on the socket (the caller holds the lock).
    void newLocalServer();
    // Gives the single-instance lock and socket up as the program closes, so that a new start
    // becomes the instance. Harmless when this process holds neither.
    void releaseInstance();
    bool alreadyRunning() const { return m_alreadyRunning; }
    QString serverName() const { return m_serverName; }
    // The private folder of the single-instance lock and sockets: "run" in the data folder, beside
    // the data it guards. Empty when it cannot be had.
    static QString runDir();
    // Full path of the single-instance socket and lock for a server name.
    static QString localSocketPath(const QString& name);
    static QString localLockPath(const QString& name);

signals:
    // The application re-raises the context's notifications under these names; raise them
    // through the context (AppContext::notifyParametersChanged, notifyLanguageChanged).
    // Device or program parameters were changed by a settings dialog.
    void signalAppParamChanage();
    // The current language changed and the translators were reloaded; windows re-translate.
    void signalLanguageChanage();
    // A later start of the program connected to the single-instance server.
    void signalRunAgain();

private slots:
    void newLocalConnection();

private:
    friend void initDeviceClient();

    AppContext* m_context = nullptr;
    std::shared_ptr<ZurClientProcess> m_client;
    QString m_serverName;
    QString m_fileToOpen;
    MesObject* m_mesObject = nullptr;
    IOEMObject* m_oemObject = nullptr;
    bool m_alreadyRunning = false;
    QLocalServer* m_localServer = nullptr;
    std::unique_ptr<QLockFile> m_instanceLock;
};

// Start-up before the application object exists and right after it: the Qt attributes, the
// CApp instance, the directory manager, the edition object (the generic edition under the code
// when the code names no brand, also for an empty code) and the document named by a single
// command-line argument.
CApp* createApplication(int& argc, char** argv);

// The relay and the device client with the queued meta types, once: what a device search needs.
// The start-up makes them before the splash screen, so that a controller starts opening early.
void initDeviceClient();

// Start-up once the splash screen shows: the relay and the device client (initDeviceClient, when
// not made yet), the window icon, the drawing tools, the screen size for scaling, users and language, the
// antialiasing switch, the document extension and the unnamed-document name.
void initApplication();

// The application object's releaseInstance; nothing without an application object.
void releaseSingleInstanceLock();

// The document extension without a dot (oem.ini UI/DocExtensionName, "orzr") and the name of a
// new document (oem.ini LANG/UnnamedDocName, "Untitle"); empty until initApplication.
QString documentExtension();
QString unnamedDocumentName();

// The canvas painters' antialiasing switch: off exactly when the UI parameter
// painterRenderHint is 0 (the settings change it too).
void setAntialiasingOff(bool off);
bool antialiasingOff();
