#pragma once

// Turns a tree of style-sheet files into one flat sheet: strips comments, inlines "@import"s
// where they stand (each file once, never recursively, only from inside the base folder: the theme
// folder), records "$name: value;" definitions and
// replaces "$name" references, and rewrites "rgba(#rrggbb, alpha)" into a form Qt accepts.
// Problems are reported as messages and skipped; a load returns text unless its references
// expand to more than kMaxExpandedSize characters in all, when the whole sheet is refused.

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

class QRegularExpression;
class QRegularExpressionMatch;

class QssLoader {
public:
    // Files are looked for in `baseFolder` first, by file name; ":/StyleSheets/" when empty.
    explicit QssLoader(const QString& baseFolder = QString());

    // Processes the named file. Clears the processed files and messages of an earlier load;
    // the variables carry over.
    QString load(const QString& name);
    QStringList messages() const { return m_messages; }
    QString baseFolder() const { return m_baseFolder; }

    static constexpr qint64 kMaxFileSize = 1000000;
    static constexpr qint64 kMaxExpandedSize = 8000000;

    static const QString& defaultBaseFolder();
    static const QRegularExpression& commentPattern();
    static const QRegularExpression& trailingSpacePattern();
    static const QRegularExpression& variableNamePattern();
    static const QRegularExpression& definitionPattern();
    static const QRegularExpression& importPattern();
    static const QRegularExpression& functionCallPattern();

private:
    QString processFile(const QString& name);
    QString resolvePath(const QString& name, QString* folder);
    bool isRejected(const QString& path);
    bool readFile(const QString& path, QString* content);
    QString processContent(const QString& content);
    bool processLine(QString line, QString& out);
    QString processImport(QString& line, const QRegularExpressionMatch& match);
    void processDefinition(QString& line, const QRegularExpressionMatch& match);
    QString substitute(const QString& text);
    QString lookup(const QString& name);
    void define(const QString& name, const QString& value);
    QString applyFunctions(const QString& text) const;
    static QString evalFunction(const QString& name, const QString& arguments);

    void notice(const QString& lead, const QString& quoted) const;
    void info(const QString& text);
    void fileError(const QString& path, const QString& reason);
    void variableError(const QString& name, const QString& reason);

    QString m_baseFolder;
    QStringList m_fileStack;
    QStringList m_folderStack;
    QSet<QString> m_processed;
    QMap<QString, QString> m_variables;
    QString m_statement;
    QStringList m_messages;
    qint64 m_expanded = 0; // characters inserted for references in this load
    bool m_overLimit = false;
};
