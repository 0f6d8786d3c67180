#pragma once

// Whether a text shown to the user belongs to the interface language. Under Chinese no Latin word
// may show but the few written alike in Chinese texts; under English no Chinese character.

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

namespace quorix::test {

// Latin words a Chinese text may hold, each for its reason.
inline const QSet<QString>& latinWordsOfChinese()
{
    static const QSet<QString> words = {
        // units, written in Latin letters in Chinese technical texts
        QStringLiteral("mm"),
        QStringLiteral("ns"),
        QStringLiteral("us"),
        QStringLiteral("ms"),
        QStringLiteral("s"),
        QStringLiteral("kHz"),
        QStringLiteral("Hz"),
        QStringLiteral("W"),
        QStringLiteral("M"),
        // axes and the size fields' letters
        QStringLiteral("X"),
        QStringLiteral("Y"),
        QStringLiteral("Z"),
        QStringLiteral("XY"),
        QStringLiteral("H"),
        // names of formats and parts kept as they are in Chinese: PDF and AI files, 3-D, IO ports
        QStringLiteral("PDF"),
        QStringLiteral("AI"),
        QStringLiteral("D"),
        QStringLiteral("IO"),
        QStringLiteral("JSON"),
        QStringLiteral("FPGA"),
        // the languages' own names, so that a user finds theirs in the language menu
        QStringLiteral("English"),
        QStringLiteral("Deutsch"),
    };
    return words;
}

// The first part of text that is not of the language ("tr_chs" or "tr_en"); empty when none.
inline QString foreignPart(const QString& text, const QString& language)
{
    if (language == QLatin1String("tr_en")) {
        static const QRegularExpression han(QStringLiteral("\\p{Han}+"));
        return han.match(text).captured(0);
    }
    // Key names ("Ctrl+Shift+S", "F2", a key in brackets after a command: "(C)", "(Delete)"),
    // file patterns ("*.json") and hexadecimal numbers are written alike in every language.
    static const QRegularExpression neutral(QStringLiteral(
        "(?:Ctrl|Shift|Alt)(?:\\+(?:Ctrl|Shift|Alt|[A-Z0-9]|Up|Down|Left|Right|PageUp|PageDown|Del|Esc))+"
        "|\\((?:[A-Z0-9]|Delete|Del|Esc|Enter|Space|Tab)\\)"
        "|\\bF\\d{1,2}\\b|\\*?\\.[A-Za-z0-9]+\\b|\\b0x[0-9A-Fa-f]+\\b"));
    QString rest = text;
    rest.replace(neutral, QStringLiteral(" "));
    static const QRegularExpression word(QStringLiteral("[A-Za-z]+"));
    for (auto it = word.globalMatch(rest); it.hasNext();) {
        const QString w = it.next().captured(0);
        if (!latinWordsOfChinese().contains(w))
            return w;
    }
    return QString();
}

} // namespace quorix::test
