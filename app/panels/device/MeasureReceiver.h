#pragma once

#include <QMetaType>
#include <QObject>
#include <QStringList>
#include <QVector>

#include <functional>

class QTcpServer;
class QTcpSocket;
class QWidget;

// One measured point for row `row` of a point table: X and Y as the texts received or read.
struct MeasuredPoint {
    int row = 0;
    QString x;
    QString y;
};
using MeasuredPoints = QVector<MeasuredPoint>;
Q_DECLARE_METATYPE(MeasuredPoints)

// The set values of one point-table row as its cells show them (an empty text for an empty cell).
struct SetPointTexts {
    QString x;
    QString y;
};

// The measured values a measuring program on this computer hands to a correction dialog: over a
// loopback TCP port (one text message per read, a short text answer back) and, for the point
// grid, from a text file. A dialog owns one receiver, starts it and takes the values from its
// signals; the receiver itself changes nothing else.
//
// Only connections whose peer socket belongs to this program's user are served; others are closed
// unread, so another account's process cannot put values into the table.
class MeasureReceiver : public QObject {
    Q_OBJECT

public:
    enum Protocol {
        Grid, // "Measure3x3" + N x N lines "x y" -> gridMeasured
        Box, // "MeasureBox" + 7 lines "value ignored" -> boxMeasured
    };

    MeasureReceiver(Protocol protocol, QObject* parent);
    ~MeasureReceiver() override;

    // The port both dialogs listen on (65479); tests move it (0 picks a free one).
    static quint16 port();
    static void setPortForTests(quint16 port);

    // Listens on 127.0.0.1; a failure is only logged and the owner works on without it.
    bool startServer();
    bool isListening() const;
    quint16 serverPort() const;

    // Grid: the table's grid size N, or 0 while the table has no rows or no columns; asked at
    // every message.
    void setGridSize(std::function<int()> gridSize);

    // Grid: asks for a text file and reads it for the current grid (`setValues`, one per row, tell
    // the sign a value gets); emits gridMeasured with the rows read, then tells the user.
    void importFile(QWidget* parent, const QVector<SetPointTexts>& setValues);

    // The uid owning the local TCP socket `local` connected to `remote`, looked up in the text of
    // /proc/net/tcp or /proc/net/tcp6; -1 when no line matches.
    static long uidOfSocket(const QByteArray& procNetTcp, const QString& localAddress, quint16 localPort,
                            const QString& remoteAddress, quint16 remotePort);

    // The outcome of reading a measured-value file.
    struct FileRead {
        enum Status { Read, NotOpened, WrongLineCount, WrongColumnCount };
        Status status = Read;
        MeasuredPoints points; // on WrongColumnCount, those before the bad line
    };
    static FileRead readFile(const QString& path, int gridSize, const QVector<SetPointTexts>& setValues);

signals:
    // Grid: values for table rows (over TCP all N x N rows 0 .. N x N - 1, texts as received),
    // to be put into the columns of the real values.
    void gridMeasured(const MeasuredPoints& points);
    // Box: the seven measured texts a, X1, X2, X3, Y1, Y2, Y3 as received.
    void boxMeasured(const QStringList& values);

private:
    void serverNewConnectionHandler();
    void socketReadyReadHandler(QTcpSocket* socket);
    bool peerIsOurs(const QTcpSocket* socket) const;
    void handleGrid(QTcpSocket* socket, const QString& message);
    void handleBox(QTcpSocket* socket, const QString& message);
    static void answer(QTcpSocket* socket, const QString& text);

    Protocol m_protocol;
    QTcpServer* m_server = nullptr;
    std::function<int()> m_gridSize;
};
