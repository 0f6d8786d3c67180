#pragma once

#include <QApplication>

// The program's application object. It broadcasts the application-wide notifications that
// windows follow: changed parameters, a changed language and a second start of the program.
class CApp : public QApplication {
    Q_OBJECT

public:
    CApp(int& argc, char** argv);

    // The application object, or null while none exists (or it is a plain QApplication).
    static CApp* instance();

signals:
    // Device or program parameters were changed by a settings dialog.
    void signalAppParamChanage();
    // The current language changed and the translators were reloaded; windows re-translate.
    void signalLanguageChanage();
    // A later start of the program connected to the single-instance server.
    void signalRunAgain();
};
