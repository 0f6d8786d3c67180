// Style-sheet loader: imports, variables and the rgba shorthand.

#include "QssLoader.h"
#include "RunCaches_p.h"
#include "Theme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVector>

#include <algorithm>

namespace {

// Built in this order before main(); the definition pattern embeds the variable-name pattern.
const QString s_defaultBaseFolder = QStringLiteral(":/StyleSheets/");
// The atomic groups prevent backtracking through long comments. An opening mark without a closing
// one does not match and stays in the text.
const QRegularExpression s_commentPattern(QStringLiteral(R"(/\*(?>(?:(?>[^*]+)|\*(?!/))*)\*/)"),
                                          QRegularExpression::MultilineOption);
const QRegularExpression s_trailingSpacePattern(QStringLiteral(R"(\s+$)"));
// A name takes single hyphens between its parts, so "$text-size" is one name and not "$text"
// followed by "-size"; "$a--b" matches just "$a".
const QRegularExpression s_variableNamePattern(QStringLiteral(R"(\$[A-Za-z](?:-?[_0-9A-Za-z]+)*)"));
// Groups: indent, name, value. The value ends at the first semicolon, so "$a: red; $b: blue;" is
// taken as two definitions in turn. Without a semicolon the line is ordinary text.
const QRegularExpression
    s_definitionPattern(QStringLiteral(R"(^(\s*)(%1)\s*:\s*(.+?)\s*;\s*)").arg(s_variableNamePattern.pattern()));
// The quoted name runs, greedily, to the last matching quote on the line.
const QRegularExpression s_importPattern(
    QStringLiteral(R"(^(\s*)@import\s*%1\s*(;?)\s*)").arg(QStringLiteral(R"((["'])((?:(?!\%1).)*)\2)")));
const QRegularExpression s_functionCallPattern(QStringLiteral(R"(\s*(\w+)\s*\((.*)\))"));
// The same, each call ending at its first closing parenthesis; compiled once, not per line.
const QRegularExpression s_shortestCallPattern(s_functionCallPattern.pattern(),
                                               s_functionCallPattern.patternOptions()
                                                   | QRegularExpression::InvertedGreedinessOption);

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// An import name that reaches out of the folder it is read in: absolute, or with a ".." step.
bool namesOutside(const QString& name)
{
    // Qt counts resource paths starting with ":" as absolute too.
    if (QDir::isAbsolutePath(name))
        return true;
    // Both slash kinds separate steps, and a step must equal ".." as a whole: "x/../y.qss" is
    // refused here, "a..b.qss" is not.
    const QVector<QStringRef> steps = name.splitRef(QRegularExpression(QStringLiteral(R"([/\\])")));
    return std::any_of(steps.begin(), steps.end(), [](const QStringRef& step) { return step == QLatin1String(".."); });
}

// True when the canonical `path` lies in `folder` (whose links are resolved too).
bool liesIn(const QString& path, const QString& folder)
{
    QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        root = QDir::cleanPath(folder);
    // The closing slash keeps a sibling with the same beginning out: "/themes/dark2/a.qss" does
    // not lie in "/themes/dark".
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return path.startsWith(root);
}

} // namespace

QssLoader::QssLoader(const QString& baseFolder)
    : m_baseFolder(baseFolder.isEmpty() ? s_defaultBaseFolder : baseFolder)
{
}

const QString& QssLoader::defaultBaseFolder()
{
    return s_defaultBaseFolder;
}
const QRegularExpression& QssLoader::commentPattern()
{
    return s_commentPattern;
}
const QRegularExpression& QssLoader::trailingSpacePattern()
{
    return s_trailingSpacePattern;
}
const QRegularExpression& QssLoader::variableNamePattern()
{
    return s_variableNamePattern;
}
const QRegularExpression& QssLoader::definitionPattern()
{
    return s_definitionPattern;
}
const QRegularExpression& QssLoader::importPattern()
{
    return s_importPattern;
}
const QRegularExpression& QssLoader::functionCallPattern()
{
    return s_functionCallPattern;
}

// Resets the records and limits of the previous run but keeps m_variables, so a sheet loaded later
// by the same object sees earlier definitions. Passing the expansion limit gives an empty result
// instead of a sheet cut off in the middle.
QString QssLoader::load(const QString& name)
{
    m_processed.clear();
    m_messages.clear();
    m_expanded = 0;
    m_overLimit = false;
    if (name.isEmpty()) {
        fileError(QString(), QStringLiteral("will be ignored - empty style sheet file name."));
        return QString();
    }
    notice(QStringLiteral("loading style sheet file "), name);
    const QString text = processFile(name);
    return m_overLimit ? QString() : text;
}

// The first file may lie anywhere, since the file stack is still empty; files reached from it are
// imports and are checked twice. The name is checked before it is resolved, and the canonical path
// afterwards, because a link can lead elsewhere under a harmless name.
QString QssLoader::processFile(const QString& name)
{
    // Imports stay in the theme folder: no absolute names, no "..", no links to files elsewhere.
    const bool imported = !m_fileStack.isEmpty();
    if (imported && namesOutside(name)) {
        fileError(name, QStringLiteral("leaves the theme folder - refused."));
        return QString();
    }
    QString folder;
    const QString path = resolvePath(name, &folder);
    if (path.isEmpty())
        return QString();
    if (imported && !liesIn(path, m_baseFolder)) {
        fileError(path, QStringLiteral("leaves the theme folder - refused."));
        return QString();
    }
    if (isRejected(path))
        return QString();
    // Entered before reading, so that a file that cannot be read also counts as processed and a
    // second import of it is reported as such.
    m_processed.insert(path);
    // The two stacks grow and shrink together: the top file is named in messages, and the top
    // folder is where its relative imports start. A return added between here and the removals
    // would leave them wrong for the importing file.
    m_fileStack.append(path);
    m_folderStack.append(folder);
    QString content;
    QString result;
    if (readFile(path, &content))
        result = processContent(content);
    m_fileStack.removeLast();
    m_folderStack.removeLast();
    return result;
}

QString QssLoader::resolvePath(const QString& name, QString* folder)
{
    QString named = name;
    if (QFileInfo(name).isRelative()) {
        // Relative names start from the importing file's folder, or from the current directory for
        // the first file.
        const QDir relativeTo = m_folderStack.isEmpty() ? QDir::current() : QDir(m_folderStack.last());
        named = relativeTo.absoluteFilePath(name);
    }
    const QFileInfo namedInfo(named);
    *folder = QFileInfo(namedInfo.absolutePath()).canonicalFilePath();

    if (!m_baseFolder.isEmpty()) {
        // The base folder wins over the named place, and just the last part of the name is looked
        // up there: "parts/a.qss" yields the base folder's own a.qss if there is one. The folder
        // handed back is still that of the named path, so nested imports start from there.
        const QFileInfo inBase(QDir(m_baseFolder).filePath(namedInfo.fileName()));
        if (inBase.isFile()) {
            const QString path = inBase.canonicalFilePath();
            notice(QStringLiteral("style sheet file resolved in the default path: "), path);
            return path;
        }
    }
    if (namedInfo.isFile()) {
        const QString path = namedInfo.canonicalFilePath();
        notice(QStringLiteral("style sheet file resolved in a custom path: "), path);
        return path;
    }
    fileError(namedInfo.absoluteFilePath(), QStringLiteral("does not exist."));
    return QString();
}

bool QssLoader::isRejected(const QString& path)
{
    // Tested first because a file on the stack is also in m_processed. If a imports b and b
    // imports a, the recursion is reported; if a imports b twice, the second time is "already
    // processed". Either way each file is expanded at most once per load, which ends import
    // cycles.
    if (m_fileStack.contains(path)) {
        fileError(path, QStringLiteral("cannot be processed recursively."));
        return true;
    }
    if (m_processed.contains(path)) {
        fileError(path, QStringLiteral("already processed."));
        return true;
    }
    return false;
}

bool QssLoader::readFile(const QString& path, QString* content)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        fileError(path, QStringLiteral("couldn't be opened."));
        return false;
    }
    // Checked before reading so that an oversized file is not brought into memory; a file of
    // exactly the limit passes.
    if (file.size() > kMaxFileSize) {
        fileError(path, QStringLiteral("exceeds limit of %L1 bytes.").arg(kMaxFileSize));
        return false;
    }
    notice(QStringLiteral("processing style sheet file "), path);
    *content = QString::fromUtf8(file.readAll());
    return true;
}

QString QssLoader::processContent(const QString& content)
{
    QString text = content;
    // Comments go before the split because they can span lines. Their line breaks go with them, so
    // text before and after such a comment ends up on one line.
    text.remove(s_commentPattern);
    QString out;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (m_overLimit)
            break;
        if (processLine(line, out))
            out += QLatin1Char('\n');
    }
    return out;
}

// Handles imports first, then definitions, then what is left, and returns whether the caller
// should end the line. For '@import "a.qss"; $x: 1; color: $x' it appends the text of a.qss,
// defines $x and appends "color: 1".
bool QssLoader::processLine(QString line, QString& out)
{
    line.remove(s_trailingSpacePattern);
    if (line.isEmpty())
        return true; // empty lines stay

    // Each round replaces the clause at the start of the line by its indent, so the line shrinks
    // until no import is left at its start.
    for (;;) {
        const QRegularExpressionMatch match = s_importPattern.match(line);
        if (!match.hasMatch())
            break;
        out += processImport(line, match);
        if (isBlank(line))
            break;
    }
    // A line of imports adds no line break of its own; the imported text brings its own.
    if (isBlank(line))
        return false;

    for (;;) {
        const QRegularExpressionMatch match = s_definitionPattern.match(line);
        if (!match.hasMatch())
            break;
        processDefinition(line, match);
        if (isBlank(line))
            return false; // a line of definitions leaves nothing behind
    }

    // m_statement is what variable errors quote. The previous value is put back because an import
    // runs whole files inside the handling of one statement.
    const QString previous = m_statement;
    m_statement = line;
    const QString result = substitute(line);
    m_statement = previous;
    out += result;
    return !result.isEmpty();
}

QString QssLoader::processImport(QString& line, const QRegularExpressionMatch& match)
{
    const QString lead = match.captured(1);
    const QString rawName = match.captured(3);
    const QString clause = match.captured(0).trimmed();
    if (match.captured(4).isEmpty()) {
        // A missing semicolon is just recorded; the import still takes place.
        info(QStringLiteral("import clause for %1 in file %2 not terminated with semicolon.")
                 .arg(quoted(rawName), quoted(m_fileStack.value(m_fileStack.size() - 1))));
    }
    const QString previous = m_statement;
    m_statement = clause;
    // The file name may contain variables defined earlier, as in "$theme.qss".
    const QString name = substitute(rawName);
    QString imported;
    if (name.isEmpty()) {
        fileError(m_fileStack.value(m_fileStack.size() - 1),
                  QStringLiteral("contains empty style sheet file name in %1 - ignoring...").arg(quoted(clause)));
    } else {
        notice(QStringLiteral("importing style sheet file "), name);
        // Variables are shared by all files of the load, so definitions in the imported file serve
        // the lines after the import.
        imported = processFile(name);
    }
    line.replace(0, match.capturedLength(0), lead);
    m_statement = previous;
    return imported;
}

void QssLoader::processDefinition(QString& line, const QRegularExpressionMatch& match)
{
    const QString lead = match.captured(1);
    const QString previous = m_statement;
    m_statement = match.captured(0).trimmed();
    // The value is expanded before the name is entered, so "$b: $a;" takes what $a holds now, and
    // a definition that refers to itself finds its name undefined instead of looping.
    define(match.captured(2), substitute(match.captured(3)));
    line.replace(0, match.capturedLength(0), lead);
    m_statement = previous;
}

QString QssLoader::substitute(const QString& text)
{
    QString source = text;
    source.remove(s_trailingSpacePattern);
    if (source.isEmpty())
        return source;
    // One pass: values were expanded when they were defined, so nothing inserted is scanned again.
    QString result;
    // The position in source up to which text has been copied. In "color: $a;" with $a as "red",
    // the match runs from 7 to 9: "color: " is copied, then "red", and the rest ";" after the
    // loop.
    int done = 0;
    auto it = s_variableNamePattern.globalMatch(source);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString value = lookup(match.captured(0));
        // Definitions built from definitions grow geometrically; the sum of every insertion is capped.
        m_expanded += value.size();
        // The sum runs across files and statements, and is tested before the value is appended, so
        // the result does not grow past the limit. The flag makes processContent stop and keeps
        // the message from repeating.
        if (m_expanded > kMaxExpandedSize) {
            if (!m_overLimit) {
                m_overLimit = true;
                fileError(
                    m_fileStack.value(0),
                    QStringLiteral("expands beyond the limit of %L1 characters - refused.").arg(kMaxExpandedSize));
            }
            return QString();
        }
        result += source.midRef(done, match.capturedStart() - done);
        result += value;
        done = match.capturedEnd();
    }
    // A match is at least two characters long, so 0 here means that no variable was found.
    if (done == 0)
        result = source;
    else
        result += source.midRef(done);
    if (isBlank(result))
        return QString();
    // Functions come after variables so that "rgba($c, 0.5)" is judged by the colour that $c
    // holds.
    return applyFunctions(result);
}

// An undefined variable is reported and replaced by nothing, so "color: $x;" becomes "color: ;"
// and the sheet goes on.
QString QssLoader::lookup(const QString& name)
{
    const auto it = m_variables.constFind(name);
    if (it != m_variables.constEnd())
        return it.value();
    variableError(name, QStringLiteral("is not defined."));
    return QString();
}

// The first definition wins and later ones are reported. A sheet can therefore set a variable
// before an import and keep its value when the imported file defines the same name.
void QssLoader::define(const QString& name, const QString& value)
{
    if (m_variables.contains(name)) {
        variableError(name, QStringLiteral("is already defined."));
        return;
    }
    m_variables.insert(name, value);
}

QString QssLoader::applyFunctions(const QString& text) const
{
    // Every call ends at a ')': past the last one nothing can match, and searching there would try
    // each '(' of a long tail to its end (quadratic in the tail).
    const int lastClose = text.lastIndexOf(QLatin1Char(')'));
    if (lastClose < 0 || !text.leftRef(lastClose).contains(QLatin1Char('(')))
        return text; // no call to rewrite
    struct Replacement {
        int start;
        int end;
        QString text;
    };
    QVector<Replacement> replacements;
    // The cut text starts at the same place as the full one, so the match positions hold for both.
    auto it = s_shortestCallPattern.globalMatch(text.left(lastClose + 1));
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString rewritten = evalFunction(match.captured(1), match.captured(2));
        // The range starts at the function name, not at the match, to keep the space before it. An
        // empty rewrite means the call stays as written.
        if (!rewritten.isEmpty())
            replacements.append({match.capturedStart(1), match.capturedEnd(0), rewritten});
    }
    QString result = text;
    // Working from the end keeps the positions of the earlier calls valid, since a replacement can
    // change the length.
    for (int i = replacements.size() - 1; i >= 0; --i) {
        const Replacement& r = replacements.at(i);
        result.replace(r.start, r.end - r.start, r.text);
    }
    return result;
}

// Rewrites the two-argument shorthand: "rgba(#336699, 0.5)" becomes "rgba(51, 102, 153, 0.5)".
// Anything else gives an empty string, which tells applyFunctions to leave the call alone; an
// ordinary rgba with four arguments is such a case.
QString QssLoader::evalFunction(const QString& name, const QString& arguments)
{
    if (name.compare(QLatin1String("rgba"), Qt::CaseInsensitive) != 0)
        return QString();
    const QStringList parts = arguments.split(QLatin1Char(','));
    if (parts.size() != 2)
        return QString();
    const QString colour = parts.at(0).trimmed();
    if (colour.size() <= 5)
        return QString();
    bool ok = false;
    const double alpha = parts.at(1).trimmed().toDouble(&ok);
    if (!ok)
        return QString();
    // The last six characters are the colour, so a leading "#" or an alpha pair is passed over:
    // "#80336699" reads as 336699.
    const QString hex = colour.right(6);
    bool okR = false, okG = false, okB = false;
    const int r = hex.mid(0, 2).toInt(&okR, 16);
    const int g = hex.mid(2, 2).toInt(&okG, 16);
    const int b = hex.mid(4, 2).toInt(&okB, 16);
    if (!okR || !okG || !okB)
        return QString();
    // Alpha is limited to 0 to 1 and written with one decimal: 1.7 gives 1.0 and 0.26 gives 0.3.
    return QString::asprintf("rgba(%d, %d, %d, %.1f)", r, g, b, qBound(0.0, alpha, 1.0));
}

// Progress goes to the log alone, while info and the two error functions also add to m_messages.
void QssLoader::notice(const QString& lead, const QString& name) const
{
    qCDebug(lcOstrivane).noquote() << " [qss_ld]" << lead + quoted(name) + QLatin1Char('.');
}

void QssLoader::info(const QString& text)
{
    qCDebug(lcOstrivane).noquote() << " [qss_ld] INFO:" << text;
    m_messages.append(text);
}

void QssLoader::fileError(const QString& path, const QString& reason)
{
    const QString text = QStringLiteral("style sheet file %1 %2").arg(quoted(path), reason);
    qCWarning(lcOstrivane).noquote() << " [qss_ld] ERROR:" << text;
    m_messages.append(text);
}

void QssLoader::variableError(const QString& name, const QString& reason)
{
    QString text;
    if (m_fileStack.isEmpty() || m_statement.isEmpty()) {
        text = QStringLiteral("style sheet variable %1 %2").arg(name, reason);
    } else {
        // One arg call with all four texts fills the places in a single pass, so a "%1" inside the
        // quoted statement is not taken for a place.
        text = QStringLiteral("style sheet variable %1 in %2 in file %3 %4")
                   .arg(name, quoted(m_statement), quoted(m_fileStack.last()), reason);
    }
    qCWarning(lcOstrivane).noquote() << " [qss_ld] ERROR:" << text;
    m_messages.append(text);
}

// ---- The program's entry point ---------------------------------------------------------------

QString ostrivane::Style_ReadQss(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return QString();
    // The sheet's own folder becomes the base folder, so its imports are looked up there and may
    // not leave it.
    QssLoader loader(info.absolutePath());
    // The absolute path keeps relative imports relative to the sheet's own folder.
    return loader.load(info.absoluteFilePath());
}

QString ostrivane::Style_LoadQss(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return QString();
    QString text = Style_ReadQss(path);
    // Runs on the finished text, after the loader has resolved imports and the sheet's own
    // variables.
    Style_ApplyVariables(text, false);
    return text;
}
