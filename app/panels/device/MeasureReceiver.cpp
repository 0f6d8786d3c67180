/*
 * Turns text from a TCP client or a file into rows of measured values and hands them on through
 * gridMeasured or boxMeasured. A new connection is first matched to its owner in the kernel's
 * socket tables. After that each read goes, by protocol, to handleGrid or handleBox, which check
 * the line count, head line and pairs before they emit anything and answer the client. importFile
 * needs no running server: it passes the file to readFile and ends in the same gridMeasured
 * signal. The grid callback must be set before either grid path accepts data, since a missing one
 * counts as size 0.
 */
#include "MeasureReceiver.h"

#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/FilePreviewDialog.h"
#include "zurDI/ZurDirMgr.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace {

// Shared by all receivers in the process, so a second one cannot listen while another holds the
// port. A change takes effect at the next startServer.
quint16 s_port = 65479;

// The context must be the one named in the QT_TRANSLATE_NOOP at the call. Qt looks texts up by
// context and source together and returns the source text when it finds no match.
QString fitText(const char* source)
{
    return QCoreApplication::translate("FitCorrection", source);
}

QString boxText(const char* source)
{
    return QCoreApplication::translate("RecommdanDlg", source);
}

// Parts between separators, empty ones too; the rest after the last separator only when not empty.
QStringList splitString(const QString& text, QChar separator)
{
    QStringList parts = text.split(separator);
    // Drops a single empty tail, so "a\nb\n" gives two parts but "a\n\n" still gives "a" and an
    // empty one. Empty text gives an empty list.
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    return parts;
}

// The lines after the head, each split at single blanks into exactly two fields; nothing when one
// line is not such a pair.
std::optional<QVector<QStringList>> pairLines(const QStringList& lines)
{
    QVector<QStringList> pairs;
    for (int i = 1; i < lines.size(); ++i) {
        QStringList fields = lines[i].split(QLatin1Char(' '));
        // Two blanks in a row make a third, empty field, and an empty line has just one. Either
        // rejects the whole message, and so does a newline after the last pair.
        if (fields.size() != 2)
            return std::nullopt;
        pairs.append(std::move(fields));
    }
    return pairs;
}

// "0100007F:FFC7" of /proc/net/tcp{,6}: the address as the kernel keeps it (32-bit words printed in
// host order) and the port.
bool parseProcEndpoint(const QByteArray& field, QHostAddress& address, quint16& port)
{
    const int colon = field.indexOf(':');
    // Eight hex digits are an IPv4 address, 32 an IPv6 one. The table's title row has no colon, so
    // it fails here as well.
    if (colon != 8 && colon != 32)
        return false;
    bool ok = false;
    port = quint16(field.mid(colon + 1).toUInt(&ok, 16));
    if (!ok)
        return false;
    quint8 bytes[16];
    for (int i = 0; i < colon / 8; ++i) {
        const quint32 word = field.mid(i * 8, 8).toUInt(&ok, 16);
        if (!ok)
            return false;
        // Copying the word back into memory restores the network byte order, whatever the
        // machine's own. On a little-endian machine "0100007F" becomes the bytes 7F 00 00 01,
        // which is 127.0.0.1. The port needs no such step: "FFC7" reads directly as 65479.
        std::memcpy(bytes + 4 * i, &word, 4);
    }
    if (colon == 8) {
        address.setAddress(quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 | quint32(bytes[2]) << 8 | bytes[3]);
    } else {
        address.setAddress(bytes);
    }
    return true;
}

} // namespace

MeasureReceiver::MeasureReceiver(Protocol protocol, QObject* parent)
    : QObject(parent)
    , m_protocol(protocol)
    , m_server(new QTcpServer(this))
{
    // Lets a queued connection carry the points as a signal argument.
    qRegisterMetaType<MeasuredPoints>();
    connect(m_server, &QTcpServer::newConnection, this, &MeasureReceiver::serverNewConnectionHandler);
}

MeasureReceiver::~MeasureReceiver()
{
    if (m_server->isListening())
        m_server->close();
}

quint16 MeasureReceiver::port()
{
    return s_port;
}

void MeasureReceiver::setPortForTests(quint16 port)
{
    s_port = port;
}

bool MeasureReceiver::startServer()
{
    if (!m_server->listen(QHostAddress::LocalHost, s_port)) {
        qDebug() << "Unable to start the server:" << m_server->errorString();
        return false;
    }
    qDebug() << "Server started!";
    return true;
}

bool MeasureReceiver::isListening() const
{
    return m_server->isListening();
}

// Differs from port() when that is 0: this is the port the system picked, or 0 while not
// listening.
quint16 MeasureReceiver::serverPort() const
{
    return m_server->serverPort();
}

void MeasureReceiver::setGridSize(std::function<int()> gridSize)
{
    m_gridSize = std::move(gridSize);
}

long MeasureReceiver::uidOfSocket(const QByteArray& procNetTcp, const QString& localAddress, quint16 localPort,
                                  const QString& remoteAddress, quint16 remotePort)
{
    const QHostAddress local(localAddress);
    const QHostAddress remote(remoteAddress);
    const QList<QByteArray> lines = procNetTcp.split('\n');
    for (const QByteArray& line : lines) {
        // sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid ...
        const QList<QByteArray> fields = line.simplified().split(' ');
        // The uid is the eighth column, index 7. simplified() has already reduced the padding
        // between columns to single blanks, which keeps the indexes fixed.
        if (fields.size() < 8)
            continue;
        QHostAddress a, b;
        quint16 pa = 0, pb = 0;
        if (!parseProcEndpoint(fields[1], a, pa) || !parseProcEndpoint(fields[2], b, pb))
            continue;
        // Both ends must match, as the server's own socket appears in the table with the two ends
        // swapped. The tolerant comparison lets an IPv4 address equal its IPv6-mapped form, as in
        // ::ffff:127.0.0.1.
        if (pa != localPort || pb != remotePort || !a.isEqual(local, QHostAddress::TolerantConversion)
            || !b.isEqual(remote, QHostAddress::TolerantConversion))
            continue;
        bool ok = false;
        const long uid = fields[7].toLong(&ok);
        if (ok)
            return uid;
    }
    return -1;
}

// Compares the uid of the client's socket with the real uid of this process. The second table is
// needed for clients that reach the IPv4 port through an IPv6 socket. If neither table can be read
// or has the connection, the answer is no.
bool MeasureReceiver::peerIsOurs(const QTcpSocket* socket) const
{
    // The client's own socket: its local end is our peer, its remote end our local end.
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile f(QString::fromLatin1(table));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const long uid = uidOfSocket(f.readAll(), socket->peerAddress().toString(), socket->peerPort(),
                                     socket->localAddress().toString(), socket->localPort());
        if (uid >= 0)
            return uid == long(::getuid());
    }
    return false;
}

void MeasureReceiver::serverNewConnectionHandler()
{
    QTcpSocket* socket = m_server->nextPendingConnection();
    if (!socket)
        return;
    // Has to come before readyRead is connected, so that no text of a refused client is ever
    // handled.
    if (!peerIsOurs(socket)) {
        qDebug() << "Refused a measuring connection of another user from port" << socket->peerPort();
        socket->abort();
        socket->deleteLater();
        return;
    }
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { socketReadyReadHandler(socket); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

void MeasureReceiver::socketReadyReadHandler(QTcpSocket* socket)
{
    // Nothing is kept between reads, so each read must bring a complete message with its head
    // line.
    const QString message = QString::fromUtf8(socket->readAll());
    qDebug() << "client:" << message;
    if (m_protocol == Grid)
        handleGrid(socket, message);
    else
        handleBox(socket, message);
}

void MeasureReceiver::answer(QTcpSocket* socket, const QString& text)
{
    socket->write(text.toUtf8());
    // Starts sending at once instead of waiting for the event loop.
    socket->flush();
}

void MeasureReceiver::handleGrid(QTcpSocket* socket, const QString& message)
{
    const int n = m_gridSize ? m_gridSize() : 0;
    if (n <= 0) {
        answer(socket, fitText(QT_TRANSLATE_NOOP("FitCorrection", "终端设定未初始化！")));
        return;
    }
    const QStringList lines = message.split(QLatin1Char('\n'));
    // Ten lines are the least: the head and the nine points of a 3 x 3 grid. A smaller grid is
    // therefore never filled over TCP.
    if (lines.size() <= 9) {
        answer(socket, fitText(QT_TRANSLATE_NOOP("FitCorrection", "数据不匹配，请检查校正类型！")));
        return;
    }
    if (lines.first() != QLatin1String("Measure3x3")) {
        answer(socket, fitText(QT_TRANSLATE_NOOP("FitCorrection", "发送的不是九点校正数据，请检查校正类型！")));
        return;
    }
    const auto pairs = pairLines(lines);
    if (!pairs)
        return; // a line that is no pair: dropped without an answer, as the measuring program expects
    MeasuredPoints points;
    // The size before the append is the row number, so the first pair after the head goes to row
    // 0.
    for (const QStringList& pair : *pairs)
        points.append({points.size(), pair[0], pair[1]});
    // The head stays "Measure3x3" for larger grids too; the table's own size decides. With n = 5
    // the message needs 25 pairs, 26 lines in all.
    if (points.size() != n * n) {
        answer(socket, fitText(QT_TRANSLATE_NOOP("FitCorrection", "Incorrect number of file lines")));
        return;
    }
    // Directly connected slots have run by the time the client gets its success answer.
    emit gridMeasured(points);
    answer(socket, fitText(QT_TRANSLATE_NOOP("FitCorrection", "Import Succeeded")));
}

void MeasureReceiver::handleBox(QTcpSocket* socket, const QString& message)
{
    const QStringList lines = message.split(QLatin1Char('\n'));
    // The head and seven values, with no newline at the end, which would make a ninth line.
    if (lines.size() != 8) {
        answer(socket, boxText(QT_TRANSLATE_NOOP("RecommdanDlg", "数据不匹配，请检查校正类型！")));
        return;
    }
    if (lines.first() != QLatin1String("MeasureBox")) {
        answer(socket, boxText(QT_TRANSLATE_NOOP("RecommdanDlg", "发送的不是BOX校正数据，请检查校正类型！")));
        return;
    }
    const auto pairs = pairLines(lines);
    if (!pairs)
        return;
    QStringList values;
    // The second field must be present for pairLines but is not used.
    for (const QStringList& pair : *pairs)
        values.append(pair[0]);
    emit boxMeasured(values);
    answer(socket, boxText(QT_TRANSLATE_NOOP("RecommdanDlg", "数据发送成功！")));
}

MeasureReceiver::FileRead MeasureReceiver::readFile(const QString& path, int gridSize,
                                                    const QVector<SetPointTexts>& setValues)
{
    FileRead result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = FileRead::NotOpened;
        return result;
    }
    QStringList lines = splitString(QString::fromUtf8(file.readAll()), QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    const int points = gridSize * gridSize;
    // A 3 x 3 grid takes 9 to 11 lines. Blank lines count here, although the loop below skips
    // them.
    if (lines.size() < points || lines.size() > points + 2) {
        result.status = FileRead::WrongLineCount;
        return result;
    }
    int k = 0;
    for (const QString& line : qAsConst(lines)) {
        if (line.isEmpty())
            continue;
        // Up to two lines beyond the points are admitted; values past the last row have no place.
        if (k >= setValues.size())
            break;
        // A single blank at the end of a line is dropped, so "1.5 2 " still has two fields.
        const QStringList fields = splitString(line, QLatin1Char(' '));
        if (fields.size() != 2 && fields.size() != 3) {
            result.status = FileRead::WrongColumnCount;
            return result;
        }
        // Three fields: an index, X and Y; an index of 0 or less marks a heading.
        if (fields.size() == 3 && std::atoi(fields[0].toUtf8().constData()) <= 0)
            continue;
        // Counting from the end serves both layouts: "4 12.5 -3" and "12.5 -3" give the same X and
        // Y. The index never selects the row; the order of the lines does.
        QString x = fields[fields.size() - 2];
        QString y = fields[fields.size() - 1];
        const SetPointTexts& set = setValues[k];
        if (set.x.isEmpty() || set.y.isEmpty())
            continue;
        // The measuring program may give sizes without sign; the point's own quadrant decides.
        if (set.x.toDouble() < 0 && x.toDouble() > 0)
            x.prepend(QLatin1Char('-'));
        if (set.y.toDouble() < 0 && y.toDouble() > 0)
            y.prepend(QLatin1Char('-'));
        result.points.append({k, x, y});
        // Moves on only after a stored point, so headings and blank lines use up no row.
        ++k;
    }
    return result;
}

void MeasureReceiver::importFile(QWidget* parent, const QVector<SetPointTexts>& setValues)
{
    const int n = m_gridSize ? m_gridSize() : 0;
    // Without a grid the user is not even asked for a file.
    if (n <= 0)
        return;
    const QString path
        = FilePreviewDialog::getOpenFileName(parent, fitText(QT_TRANSLATE_NOOP("FitCorrection", "Open File")),
                                             ZurDirMgr::docPath().toQString(), QStringLiteral("TXT Files (*.txt)"));
    if (path.isEmpty())
        return;
    const FileRead read = readFile(path, n, setValues);
    switch (read.status) {
    case FileRead::NotOpened:
        CMessageBox::show(parent, QStringLiteral("File opening failed"), CMessageBox::titleOperationFailed(),
                          CMessageBox::Ok);
        return;
    case FileRead::WrongLineCount:
        CMessageBox::show(parent, fitText(QT_TRANSLATE_NOOP("FitCorrection", "Incorrect number of file lines")),
                          CMessageBox::titleOperationFailed(), CMessageBox::Ok);
        return;
    case FileRead::WrongColumnCount:
        // The points before the bad line are still delivered, and before the message box opens, so
        // a failed import can change part of the table.
        if (!read.points.isEmpty())
            emit gridMeasured(read.points);
        CMessageBox::show(parent, fitText(QT_TRANSLATE_NOOP("FitCorrection", "Incorrect number of file columns")),
                          CMessageBox::titleOperationFailed(), CMessageBox::Ok);
        return;
    case FileRead::Read:
        break;
    }
    if (!read.points.isEmpty())
        emit gridMeasured(read.points);
    CMessageBox::show(parent, fitText(QT_TRANSLATE_NOOP("FitCorrection", "Import Succeeded")),
                      CMessageBox::titleOperationSucceeded(), CMessageBox::Ok);
}
