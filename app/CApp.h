#pragma once

#include <QApplication>

class IOEMObject;

// The program's application object. It owns the edition object and broadcasts the
// application-wide notifications that windows follow: changed parameters, a changed language
// and a second start of the program.
class CApp : public QApplication {
    Q_OBJECT

public:
    CApp(int& argc, char** argv);
    ~CApp() override;

    // The application object, or null while none exists (or it is a plain QApplication).
    static CApp* instance();

    // The edition the program runs as; null until start-up has created it.
    IOEMObject* oemObject() const { return m_oemObject; }
    // Takes ownership of the edition, releasing the previous one.
    void setOemObject(IOEMObject* edition);

signals:
    // Device or program parameters were changed by a settings dialog.
    void signalAppParamChanage();
    // The current language changed and the translators were reloaded; windows re-translate.
    void signalLanguageChanage();
    // A later start of the program connected to the single-instance server.
    void signalRunAgain();

private:
    IOEMObject* m_oemObject = nullptr;
};
