#pragma once

#include "param/AxisPulses.h"

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

// The words behind the numbers the program passes around: result codes of the libraries, marking
// states, command and shortcut ids, shape, source and bar-code kinds, port numbers and a dozen
// smaller enumerations, plus the short texts many dialogs share. Texts are translated in the
// context "Translate" (a few, named below, on purpose not at all). Every function is reentrant:
// it reads constant tables, the translator and, for two texts, the edition's oem.ini.
class Translate {
    Q_DECLARE_TR_FUNCTIONS(Translate)

public:
    Translate() = delete;

    // Short texts shared by many dialogs.
    static QString textAsk();
    static QString textCancel();
    static QString textClose();
    static QString textConfirm();
    static QString textContinue();
    static QString textHint();
    static QString textInvalid();
    static QString textNext();
    static QString textNo();
    static QString textOpen();
    static QString textOperationFailed();
    static QString textOperationSucceeded();
    static QString textPrevious();
    static QString textProcessingSuspended();
    static QString textQuestion();
    static QString textRemove();
    static QString textTip();
    static QString textVectorFileTooLarge();
    static QString textWarning();
    static QString textYes();

    // "File(*.<document extension>)", the filter of the document file dialogs.
    static QString documentFileFilter();
    // The language code itself: the language list shows codes.
    static QString languageName(const QString& languageCode);
    // The built-in users by role ("Admin", "Operator", "Default"); any other name unchanged.
    static QString userRoleName(const QString& userName);
    static QString userDisplayName(const QString& userName) { return userRoleName(userName); }
    // "IN<n>" / "OUT<n>" (not translated); a negative port is "Close".
    static QString inputPortName(int port);
    static QString outputPortName(int port);

    // The message of a result code followed directly by "[Error 0x<code in lower-case hex>]";
    // a code without a message gives the suffix alone.
    static QString sdkErrorText(int code);
    // Why a move was refused for its pulses (toAxisPulses), saying that nothing moved; empty for
    // AxisPulseFault::None. The texts of the axis move window, where the user first meets them.
    static QString axisPulseFaultText(AxisPulseFault fault);

    // Lookup tables; each key outside its table gives the fallback noted.
    static QString actionName(int commandId); // "Act%1"
    static QString shortcutName(int shortcutId); // "Shortkey%1"
    static QString markStateText(int state); // empty
    static QString shapeTypeName(quint8 type); // "[ShapeType] %1"
    static QString fpgaUpgradeErrorText(quint8 code); // "[upgrade fpga err] %1"
    static QString dataSourceTypeName(quint8 type); // "Variant-%1"
    static QString nodeEditName(int operation); // "NodeEdit-%1"
    static QString nodeEditActionName(int operation) { return nodeEditName(operation); }
    static QString ctrlActionName(int action); // "[Ctrl Act] %1"
    static QString mbarModeName(quint8 mode); // "Mbar mode%1"
    static QString qrModeName(quint8 mode) { return mbarModeName(mode); }
    static QString fontTypeName(quint8 kind); // "Font-%1"
    static QString inputPortConflictText(int role); // "other input ports", translated
    static QString outputPortConflictText(int role); // "other output ports", never translated
    static QString axisName(int axis); // the number; axis letters are not translated
    static QString directionName(bool forward);
    static QString galvoGotoName(int position); // "[Galvo goto] %1"
    static QString laserLeakName(int kind); // "Undefined:%1"
    static QString laserTypeName(int laserType); // "[Laser]%1"
    static QString toolBarName(int bit); // "View%1"
    static QString wobbleTypeName(int type); // "[WobbleType] %1"

    // Bar-code symbologies (the zint numbering, plus 150 to 154 for the Code 128 and GS1-128
    // subsets). The display name is not translated; a type without one gives fallbackName.
    static QString barcodeTypeName(int type, const QString& fallbackName);
    // Full path of the type's example picture in the theme, or empty for a type without one.
    static QString barcodeImagePath(int type);
    // One paragraph about the type, or empty.
    static QString barcodeDescription(int type);
};
