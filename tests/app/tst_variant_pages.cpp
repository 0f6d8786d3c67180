// The data-source pages on their real forms: the fixed-text, serial number, file, keyboard,
// network and serial port pages load their source's record into the controls and write the
// controls back, keeping what they do not edit; the file page's type buttons, browse filter and a
// text file and a workbook read through a source configured on the page; the serial port page on
// an injected list of the machine's ports.
#include "Children.h"
#include "TestEnvironment.h"
#include "TestRun.h"

#include "dataSource/SourceParams.h"
#include "dataSource/Sources.h"
#include "panels/device/HardInterface.h"
#include "panels/properties/VariantDatabaseWidget.h"
#include "panels/properties/VariantFileWidget.h"
#include "panels/properties/VariantFixWidget.h"
#include "panels/properties/VariantKeyboardWidget.h"
#include "panels/properties/VariantNetworkWidget.h"
#include "panels/properties/VariantSerialNumberWidget.h"
#include "panels/properties/VariantSerialPortWidget.h"
#include "widgets/controls/FilePreviewDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include <memory>

namespace {

using quorix::test::writeAll;

// A click on the button's indicator: a radio button stretched by its layout takes clicks only
// on its indicator and text.
void clickIndicator(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

using quorix::test::child;

template <class Param> Param recordOf(VariantBaseWidget& page)
{
    return static_cast<const Param&>(page.entity()->getParam());
}

template <class Param> void giveRecord(VariantBaseWidget& page, const Param& p)
{
    QCOMPARE(page.entity()->changeParam(p), kErrSuccess);
    page.loadFromEntity();
}

std::vector<std::wstring> wide(const QStringList& list)
{
    std::vector<std::wstring> out;
    for (const QString& s : list)
        out.push_back(s.toStdWString());
    return out;
}

QString tempPath(const QString& name)
{
    return QDir(quorix::test::tempRoot()).filePath(name);
}

// ---- A workbook written by the test: a ZIP of stored parts -------------------------------------

quint32 crc32Of(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : data) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray le16(quint16 v)
{
    return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char(v >> 8));
}

QByteArray le32(quint32 v)
{
    return le16(quint16(v & 0xFFFF)) + le16(quint16(v >> 16));
}

QByteArray storedZip(const QList<QPair<QByteArray, QByteArray>>& parts)
{
    QByteArray body, directory;
    for (const auto& part : parts) {
        const quint32 crc = crc32Of(part.second);
        const quint32 offset = quint32(body.size());
        const quint32 size = quint32(part.second.size());
        body += le32(0x04034b50) + le16(20) + le16(0) + le16(0) + le16(0) + le16(0) + le32(crc) + le32(size)
                + le32(size) + le16(quint16(part.first.size())) + le16(0) + part.first + part.second;
        directory += le32(0x02014b50) + le16(20) + le16(20) + le16(0) + le16(0) + le16(0) + le16(0) + le32(crc)
                     + le32(size) + le32(size) + le16(quint16(part.first.size())) + le16(0) + le16(0) + le16(0)
                     + le16(0) + le32(0) + le32(offset) + part.first;
    }
    return body + directory + le32(0x06054b50) + le16(0) + le16(0) + le16(quint16(parts.size()))
           + le16(quint16(parts.size())) + le32(quint32(directory.size())) + le32(quint32(body.size())) + le16(0);
}

// Rows of inline strings on the first sheet.
QByteArray workbook(const QList<QStringList>& rows)
{
    QByteArray sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
                       "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    for (int r = 0; r < rows.size(); ++r) {
        sheet += QStringLiteral("<row r=\"%1\">").arg(r + 1).toUtf8();
        for (int c = 0; c < rows[r].size(); ++c)
            sheet += QStringLiteral("<c r=\"%1%2\" t=\"inlineStr\"><is><t>%3</t></is></c>")
                         .arg(QChar('A' + c))
                         .arg(r + 1)
                         .arg(rows[r][c])
                         .toUtf8();
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    const QByteArray book = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
                            "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                            "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    const QByteArray rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
                            "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                            "worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
    return storedZip({{"[Content_Types].xml", "<Types/>"},
                      {"xl/workbook.xml", book},
                      {"xl/_rels/workbook.xml.rels", rels},
                      {"xl/worksheets/sheet1.xml", sheet}});
}

// The values of `count` parts marked one after the other.
QStringList markParts(DataSourceEntity& source, int count)
{
    QStringList values;
    if (source.markStart() != kErrSuccess)
        return {QStringLiteral("<no start>")};
    for (int i = 0; i < count; ++i) {
        const SdkError err = source.markOnceBegin();
        if (err != kErrSuccess) {
            values << QStringLiteral("<error 0x%1>").arg(err, 0, 16);
            break;
        }
        values << QString::fromStdWString(source.getData());
        source.markOnceEnd();
    }
    source.markFinished();
    return values;
}

// Answers the browse button's file dialog and remembers what it was asked.
struct BrowseAnswer {
    explicit BrowseAnswer(const QString& answer)
    {
        FilePreviewDialog::setFileNameHookForTests([this, answer](const FilePreviewDialog::FileRequest& r) {
            requests << r;
            return answer;
        });
    }
    ~BrowseAnswer() { FilePreviewDialog::setFileNameHookForTests(nullptr); }
    QList<FilePreviewDialog::FileRequest> requests;
};

} // namespace

Q_DECLARE_METATYPE(SerialPortEntry)

class TestVariantPages : public QObject {
    Q_OBJECT

private slots:
    void fixedNewPage();
    void fixedKinds_data();
    void fixedKinds();
    void fixedKeepsWhatItDoesNotEdit();

    void serialFilter_data();
    void serialFilter();
    void serialResetRows();
    void serialRanges_data();
    void serialRanges();
    void serialRadix_data();
    void serialRadix();
    void serialKeepsWhatItDoesNotEdit();
    void serialHiddenParts();

    void fileTypeButtons_data();
    void fileTypeButtons();
    void fileBrowse_data();
    void fileBrowse();
    void fileRecord_data();
    void fileRecord();
    void fileReadsTextWithCrLf();
    void fileReadsWorkbook();

    void keyboardNewPage();
    void keyboardRecord_data();
    void keyboardRecord();
    void networkRecord_data();
    void networkRecord();
    void serialPortList_data();
    void serialPortList();
    void serialPortRecord_data();
    void serialPortRecord();
    void databasePageIsEmpty();
};

// ---- Fixed text ------------------------------------------------------------------------------------

void TestVariantPages::fixedNewPage()
{
    VariantFixWidget page;
    QVERIFY(page.entity());
    QCOMPARE(page.entity(), page.entity());
    QCOMPARE(page.entity()->getDataSourceType(), kDataSourceFixed);
    QCOMPARE(child<QLineEdit>(&page, "edit_content")->text(), QStringLiteral("TEXT"));
    QVERIFY(child<QRadioButton>(&page, "radio_text")->isChecked());
    QVERIFY(!child<QRadioButton>(&page, "radio_breakLine")->isChecked());

    page.applyToEntity();
    const auto p = recordOf<FixedDataParam>(page);
    QCOMPARE(p.text, std::wstring(L"TEXT"));
    QCOMPARE(int(p.kind), int(FixedDataParam::Text));
}

void TestVariantPages::fixedKinds_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("lineBreak");
    QTest::addColumn<int>("kind");
    QTest::newRow("text") << QStringLiteral("批次 A") << false << int(FixedDataParam::Text);
    QTest::newRow("line break keeps the text") << QStringLiteral("kept") << true << int(FixedDataParam::LineBreak);
    QTest::newRow("empty text") << QString() << false << int(FixedDataParam::Text);
}

void TestVariantPages::fixedKinds()
{
    QFETCH(QString, typed);
    QFETCH(bool, lineBreak);
    QFETCH(int, kind);
    VariantFixWidget page;
    page.show();
    QLineEdit* edit = child<QLineEdit>(&page, "edit_content");
    clickIndicator(child<QRadioButton>(&page, lineBreak ? "radio_breakLine" : "radio_text"));
    // The box stays editable in both kinds.
    QVERIFY(edit->isEnabled() && !edit->isReadOnly());
    edit->setText(typed);
    page.applyToEntity();
    const auto p = recordOf<FixedDataParam>(page);
    QCOMPARE(QString::fromStdWString(p.text), typed);
    QCOMPARE(int(p.kind), kind);

    // Loading the record shows it again, also after the controls were changed.
    edit->setText(QStringLiteral("other"));
    clickIndicator(child<QRadioButton>(&page, lineBreak ? "radio_text" : "radio_breakLine"));
    page.loadFromEntity();
    QCOMPARE(edit->text(), typed);
    QCOMPARE(child<QRadioButton>(&page, "radio_breakLine")->isChecked(), lineBreak);
    QCOMPARE(child<QRadioButton>(&page, "radio_text")->isChecked(), !lineBreak);
}

void TestVariantPages::fixedKeepsWhatItDoesNotEdit()
{
    VariantFixWidget page;
    FixedDataParam p;
    p.text = L"abc";
    p.kind = FixedDataParam::LineBreak;
    p.extra.set("laterKey", std::string("later value"));
    giveRecord(page, p);
    QCOMPARE(child<QLineEdit>(&page, "edit_content")->text(), QStringLiteral("abc"));
    QVERIFY(child<QRadioButton>(&page, "radio_breakLine")->isChecked());
    page.applyToEntity();
    const auto after = recordOf<FixedDataParam>(page);
    std::string kept;
    QCOMPARE(after.extra.get("laterKey", kept), kErrSuccess);
    QCOMPARE(kept, std::string("later value"));
    QCOMPARE(int(after.kind), int(FixedDataParam::LineBreak));
}

// ---- Serial number ---------------------------------------------------------------------------------

void TestVariantPages::serialFilter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("three lines") << QStringLiteral("*12\n*0034\nabc") << QStringList {"12", "0034"};
    QTest::newRow("one after the other") << QStringLiteral("*5*6") << QStringList {"5", "6"};
    QTest::newRow("digits without asterisk") << QStringLiteral("12") << QStringList {};
    QTest::newRow("asterisk and letter") << QStringLiteral("*a") << QStringList {};
    QTest::newRow("empty") << QString() << QStringList {};
    QTest::newRow("text around") << QStringLiteral("x*7y **8") << QStringList {"7", "8"};
}

void TestVariantPages::serialFilter()
{
    QFETCH(QString, text);
    QFETCH(QStringList, entries);
    VariantSerialNumberWidget page;
    auto* filter = child<QPlainTextEdit>(&page, "edit_filter");
    filter->setPlainText(text);
    page.applyToEntity();
    QCOMPARE(recordOf<SequenceDataParam>(page).filterList, wide(entries));

    // Loaded back: one line per entry behind an asterisk.
    filter->setPlainText(QStringLiteral("*999"));
    page.loadFromEntity();
    QStringList lines;
    for (const QString& e : entries)
        lines << QLatin1Char('*') + e;
    QCOMPARE(filter->toPlainText(), lines.join(QLatin1Char('\n')));
}

void TestVariantPages::serialResetRows()
{
    VariantSerialNumberWidget page;
    child<QCheckBox>(&page, "check_reset2")->setChecked(true);
    child<QTimeEdit>(&page, "timeEdit_reset2")->setTime(QTime(8, 30, 0));
    child<QTimeEdit>(&page, "timeEdit_reset3")->setTime(QTime(23, 59, 59));
    page.applyToEntity();
    auto p = recordOf<SequenceDataParam>(page);
    QCOMPARE(int(p.resetList.size()), 3);
    QCOMPARE(p.resetList[0].enabled, false);
    QCOMPARE(p.resetList[0].seconds, 0);
    QCOMPARE(p.resetList[1].enabled, true);
    QCOMPARE(p.resetList[1].seconds, 30600);
    QCOMPARE(p.resetList[2].enabled, false);
    QCOMPARE(p.resetList[2].seconds, 86399);

    // Loads back as it was stored.
    child<QCheckBox>(&page, "check_reset2")->setChecked(false);
    child<QTimeEdit>(&page, "timeEdit_reset2")->setTime(QTime(1, 0));
    page.loadFromEntity();
    QVERIFY(child<QCheckBox>(&page, "check_reset2")->isChecked());
    QCOMPARE(child<QTimeEdit>(&page, "timeEdit_reset2")->time(), QTime(8, 30, 0));

    // A shorter list loads the missing rows off at 0:00:00; a longer one keeps three after an apply,
    // and the pad text is rewritten.
    p.resetList = {{true, 3600}};
    p.padChar = L"#";
    giveRecord(page, p);
    QVERIFY(child<QCheckBox>(&page, "check_reset1")->isChecked());
    QCOMPARE(child<QTimeEdit>(&page, "timeEdit_reset1")->time(), QTime(1, 0));
    QVERIFY(!child<QCheckBox>(&page, "check_reset3")->isChecked());
    QCOMPARE(child<QTimeEdit>(&page, "timeEdit_reset3")->time(), QTime(0, 0));
    p.resetList = {{true, 1}, {true, 2}, {true, 3}, {true, 4}, {true, 5}};
    giveRecord(page, p);
    page.applyToEntity();
    p = recordOf<SequenceDataParam>(page);
    QCOMPARE(int(p.resetList.size()), 3);
    QCOMPARE(p.resetList[2].seconds, 3);
    QCOMPARE(p.padChar, std::wstring(L"0"));
}

void TestVariantPages::serialRanges_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<qint64>("stored");
    QTest::addColumn<qint64>("loaded");
    QTest::newRow("start above the range") << "startIndex" << qint64(123456789) << qint64(99999999);
    QTest::newRow("start at the top") << "startIndex" << qint64(99999999) << qint64(99999999);
    QTest::newRow("negative current") << "currentIndex" << qint64(-5) << qint64(0);
    QTest::newRow("final") << "endIndex" << qint64(1234) << qint64(1234);
    QTest::newRow("increment 0") << "increment" << qint64(0) << qint64(1);
    QTest::newRow("increment 7") << "increment" << qint64(7) << qint64(7);
    QTest::newRow("marks per number 0") << "markCount" << qint64(0) << qint64(1);
    QTest::newRow("marks made") << "markIndex" << qint64(3) << qint64(3);
    QTest::newRow("digits 0") << "digits" << qint64(0) << qint64(1);
    QTest::newRow("digits 12") << "digits" << qint64(12) << qint64(12);
}

void TestVariantPages::serialRanges()
{
    QFETCH(QString, field);
    QFETCH(qint64, stored);
    QFETCH(qint64, loaded);
    const QMap<QString, const char*> edits {{"startIndex", "edit_startIndex"}, {"currentIndex", "edit_currentIndex"},
                                            {"endIndex", "edit_endIndex"},     {"increment", "edit_increment"},
                                            {"markCount", "edit_markCount"},   {"markIndex", "edit_markIndex"},
                                            {"digits", "edit_length"}};
    auto member = [&](SequenceDataParam& p) -> qint64 {
        if (field == "startIndex")
            return p.startIndex;
        if (field == "currentIndex")
            return p.currentIndex;
        if (field == "endIndex")
            return p.endIndex;
        if (field == "increment")
            return p.increment;
        if (field == "markCount")
            return p.markCount;
        if (field == "markIndex")
            return p.markIndex;
        return qint64(p.digits);
    };
    SequenceDataParam p;
    if (field == "startIndex")
        p.startIndex = stored;
    else if (field == "currentIndex")
        p.currentIndex = stored;
    else if (field == "endIndex")
        p.endIndex = stored;
    else if (field == "increment")
        p.increment = stored;
    else if (field == "markCount")
        p.markCount = stored;
    else if (field == "markIndex")
        p.markIndex = stored;
    else
        p.digits = quint64(stored);

    VariantSerialNumberWidget page;
    giveRecord(page, p);
    QCOMPARE(child<QLineEdit>(&page, edits.value(field))->text(), QString::number(loaded));
    page.applyToEntity();
    auto after = recordOf<SequenceDataParam>(page);
    QCOMPARE(member(after), loaded);
}

void TestVariantPages::serialRadix_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("applied");
    QTest::newRow("8") << 1 << "8-base" << 1;
    QTest::newRow("10") << 2 << "10-base" << 2;
    QTest::newRow("16 small") << 3 << "16-base-small" << 3;
    QTest::newRow("16 big") << 4 << "16-base-big" << 4;
    QTest::newRow("64") << 5 << "64-base" << 5;
    QTest::newRow("custom") << 255 << "custom" << 255;
    QTest::newRow("unknown keeps the first item") << 9 << "8-base" << 1;
}

void TestVariantPages::serialRadix()
{
    QFETCH(int, stored);
    QFETCH(QString, shown);
    QFETCH(int, applied);
    VariantSerialNumberWidget page;
    auto* combo = child<QComboBox>(&page, "combo_radix");
    QCOMPARE(combo->count(), 6);
    SequenceDataParam p;
    p.radix = uint8_t(stored);
    // A fresh page first shows the first item, from which an unknown value leaves it.
    combo->setCurrentIndex(0);
    giveRecord(page, p);
    QCOMPARE(combo->currentText(), shown);
    page.applyToEntity();
    QCOMPARE(int(recordOf<SequenceDataParam>(page).radix), applied);
}

void TestVariantPages::serialKeepsWhatItDoesNotEdit()
{
    VariantSerialNumberWidget page;
    SequenceDataParam p;
    p.startIndex = 10;
    p.currentIndex = 12;
    p.endIndex = 500;
    p.increment = 2;
    p.markCount = 3;
    p.markIndex = 1;
    p.digits = 6;
    p.prefix = L"SN-";
    p.suffix = L"-Z";
    p.loop = true;
    p.leadZero = true;
    p.filterEnabled = true;
    p.filterList = {L"13"};
    p.radix = SequenceDataParam::HexUpper;
    p.customDigits = L"01";
    p.resetList = {{true, 60}, {false, 120}, {true, 180}};
    p.lastMarkTime = 1700000000;
    p.extra.set("laterKey", 5);
    giveRecord(page, p);
    QVERIFY(child<QCheckBox>(&page, "check_loop")->isChecked());
    QVERIFY(child<QGroupBox>(&page, "group_leadZero")->isChecked());
    page.applyToEntity();
    const auto after = recordOf<SequenceDataParam>(page);
    QCOMPARE(after.startIndex, p.startIndex);
    QCOMPARE(after.currentIndex, p.currentIndex);
    QCOMPARE(after.endIndex, p.endIndex);
    QCOMPARE(after.increment, p.increment);
    QCOMPARE(after.markCount, p.markCount);
    QCOMPARE(after.markIndex, p.markIndex);
    QCOMPARE(after.digits, p.digits);
    QCOMPARE(after.prefix, p.prefix);
    QCOMPARE(after.suffix, p.suffix);
    QCOMPARE(after.loop, true);
    QCOMPARE(after.leadZero, true);
    QCOMPARE(after.filterEnabled, true);
    QCOMPARE(after.filterList, p.filterList);
    QCOMPARE(int(after.radix), int(p.radix));
    QCOMPARE(after.customDigits, p.customDigits);
    QCOMPARE(after.resetList[1].seconds, 120);
    QCOMPARE(after.resetList[2].enabled, true);
    QCOMPARE(after.lastMarkTime, p.lastMarkTime);
    int later = 0;
    QCOMPARE(after.extra.get("laterKey", later), kErrSuccess);
    QCOMPARE(later, 5);

    // Typed values reach the record, truncated to whole numbers.
    QLineEdit* start = child<QLineEdit>(&page, "edit_startIndex");
    start->setText(QStringLiteral("7.9"));
    page.applyToEntity();
    QCOMPARE(recordOf<SequenceDataParam>(page).startIndex, qint64(7));
}

void TestVariantPages::serialHiddenParts()
{
    VariantSerialNumberWidget page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(!child<QToolButton>(&page, "btn_radixSetting")->isVisible());
    QVERIFY(!child<QGroupBox>(&page, "group_filter")->isVisible());
    QVERIFY(!child<QGroupBox>(&page, "groupBox")->isVisible());
    QVERIFY(child<QGroupBox>(&page, "group_leadZero")->isVisible());
    QCOMPARE(child<QLineEdit>(&page, "edit_increment")->placeholderText(), QStringLiteral("[1, 99999999]"));
}

// ---- File ------------------------------------------------------------------------------------------

void TestVariantPages::fileTypeButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("columnShown");
    QTest::addColumn<int>("type");
    QTest::newRow("EXCEL") << "radio_excel" << true << int(FileDataParam::Spreadsheet);
    QTest::newRow("TXT") << "radio_txt" << false << int(FileDataParam::Text);
}

void TestVariantPages::fileTypeButtons()
{
    QFETCH(QString, button);
    QFETCH(bool, columnShown);
    QFETCH(int, type);
    VariantFileWidget page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto* path = child<QLineEdit>(&page, "edit_filePath");
    QVERIFY(path->isReadOnly());
    auto* radio = child<QRadioButton>(&page, qPrintable(button));
    for (int round = 0; round < 2; ++round) { // the second click is on the button already selected
        path->setText(QStringLiteral("/somewhere/file"));
        clickIndicator(radio);
        QVERIFY(radio->isChecked());
        QVERIFY2(path->text().isEmpty(), qPrintable(QString::number(round)));
        QCOMPARE(child<QLabel>(&page, "label_column")->isVisible(), columnShown);
        QCOMPARE(child<QLineEdit>(&page, "edit_columnIndex")->isVisible(), columnShown);
        QCOMPARE(child<QCheckBox>(&page, "check_readAll")->isVisible(), !columnShown);
    }
    page.applyToEntity();
    QCOMPARE(int(recordOf<FileDataParam>(page).fileType), type);
}

void TestVariantPages::fileBrowse_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("filter");
    QTest::newRow("TXT chosen") << "radio_txt" << QStringLiteral("/data/批次.txt") << "Txt File(*.txt)";
    QTest::newRow("EXCEL chosen") << "radio_excel" << QStringLiteral("/data/book.xlsx") << "Excel Files (*.xls *.xlsx)";
    QTest::newRow("cancelled") << "radio_excel" << QString() << "Excel Files (*.xls *.xlsx)";
}

void TestVariantPages::fileBrowse()
{
    QFETCH(QString, button);
    QFETCH(QString, answer);
    QFETCH(QString, filter);
    VariantFileWidget page;
    page.show();
    clickIndicator(child<QRadioButton>(&page, qPrintable(button)));
    auto* path = child<QLineEdit>(&page, "edit_filePath");
    path->setText(QStringLiteral("/before"));
    BrowseAnswer browse(answer);
    QTest::mouseClick(child<QToolButton>(&page, "btn_filePath"), Qt::LeftButton);
    QCOMPARE(browse.requests.size(), 1);
    QCOMPARE(browse.requests[0].filter, filter);
    QVERIFY(browse.requests[0].caption.isEmpty());
    QVERIFY(browse.requests[0].save); // the save variant of the dialog, as the page has always used
    QVERIFY(!browse.requests[0].directory.isEmpty());
    QCOMPARE(path->text(), answer.isEmpty() ? QStringLiteral("/before") : answer);
}

void TestVariantPages::fileRecord_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("path");
    QTest::addColumn<quint64>("increment");
    QTest::addColumn<quint64>("markCount");
    QTest::addColumn<quint64>("columnIndex");
    QTest::addColumn<int>("appliedType");
    QTest::addColumn<quint64>("appliedIncrement");
    QTest::addColumn<quint64>("appliedMarkCount");
    QTest::addColumn<quint64>("appliedColumn");
    QTest::newRow("zeros load as one") << 1 << "/a.txt" << quint64(0) << quint64(0) << quint64(2) << 1 << quint64(1)
                                       << quint64(1) << quint64(2);
    QTest::newRow("column above the range") << 3 << "/a.xlsx" << quint64(4) << quint64(2) << quint64(1000000000000ULL)
                                            << 3 << quint64(4) << quint64(2) << quint64(99999999);
    QTest::newRow("non-Latin path") << 3 << QStringLiteral("/数据/批次 ü.xlsx") << quint64(1) << quint64(1)
                                    << quint64(0) << 3 << quint64(1) << quint64(1) << quint64(0);
    QTest::newRow("unknown type stored as text")
        << 5 << "/a.dat" << quint64(1) << quint64(1) << quint64(0) << 1 << quint64(1) << quint64(1) << quint64(0);
}

void TestVariantPages::fileRecord()
{
    QFETCH(int, fileType);
    QFETCH(QString, path);
    QFETCH(quint64, increment);
    QFETCH(quint64, markCount);
    QFETCH(quint64, columnIndex);
    QFETCH(int, appliedType);
    QFETCH(quint64, appliedIncrement);
    QFETCH(quint64, appliedMarkCount);
    QFETCH(quint64, appliedColumn);
    VariantFileWidget page;
    FileDataParam p;
    p.fileType = uint8_t(fileType);
    p.filePath = path.toUtf8().toStdString();
    p.currentIndex = 17;
    p.increment = increment;
    p.markCount = markCount;
    p.markIndex = 2;
    p.columnIndex = columnIndex;
    p.loop = true;
    p.extra.set("laterKey", true);
    giveRecord(page, p);
    QCOMPARE(child<QLineEdit>(&page, "edit_filePath")->text(), path);
    // An unknown type leaves the buttons as they were (the fresh page's text file).
    QCOMPARE(child<QRadioButton>(&page, "radio_txt")->isChecked(), fileType != 3);
    QCOMPARE(child<QRadioButton>(&page, "radio_excel")->isChecked(), fileType == 3);
    QCOMPARE(child<QLineEdit>(&page, "edit_columnIndex")->isHidden(), fileType != 3);
    QCOMPARE(child<QCheckBox>(&page, "check_readAll")->isHidden(), fileType != 1);
    QCOMPARE(child<QLineEdit>(&page, "edit_currentIndex")->text(), QStringLiteral("17"));
    page.applyToEntity();
    const auto after = recordOf<FileDataParam>(page);
    QCOMPARE(int(after.fileType), appliedType);
    QCOMPARE(after.filePath, p.filePath);
    QCOMPARE(after.currentIndex, quint64(17));
    QCOMPARE(after.increment, appliedIncrement);
    QCOMPARE(after.markCount, appliedMarkCount);
    QCOMPARE(after.markIndex, quint64(2));
    QCOMPARE(after.columnIndex, appliedColumn);
    QCOMPARE(after.loop, true);
    bool later = false;
    QCOMPARE(after.extra.get("laterKey", later), kErrSuccess);
    QVERIFY(later);
}

void TestVariantPages::fileReadsTextWithCrLf()
{
    const QString file = tempPath(QStringLiteral("批次 lines.txt"));
    writeAll(file, QByteArray("first\r\nsecond 第二\r\nthird\r\n"));
    VariantFileWidget page;
    page.show();
    clickIndicator(child<QRadioButton>(&page, "radio_txt"));
    {
        BrowseAnswer browse(file);
        QTest::mouseClick(child<QToolButton>(&page, "btn_filePath"), Qt::LeftButton);
    }
    child<QLineEdit>(&page, "edit_currentIndex")->setText(QStringLiteral("1"));
    child<QCheckBox>(&page, "check_loop")->setChecked(true);
    page.applyToEntity();
    QCOMPARE(markParts(*page.entity(), 4),
             (QStringList {QStringLiteral("second 第二"), "third", "first", QStringLiteral("second 第二")}));

    // Two marks per line, every second line.
    child<QLineEdit>(&page, "edit_currentIndex")->setText(QStringLiteral("0"));
    child<QLineEdit>(&page, "edit_increment")->setText(QStringLiteral("2"));
    child<QLineEdit>(&page, "edit_markCount")->setText(QStringLiteral("2"));
    child<QCheckBox>(&page, "check_loop")->setChecked(false);
    page.applyToEntity();
    const QStringList values = markParts(*page.entity(), 5);
    QCOMPARE(values.mid(0, 4), (QStringList {"first", "first", "third", "third"}));
    QCOMPARE(values.size(), 5);
    QVERIFY2(values[4].startsWith(QLatin1String("<error")), qPrintable(values[4])); // past the end, no loop
}

void TestVariantPages::fileReadsWorkbook()
{
    const QString file = tempPath(QStringLiteral("工作簿.xlsx"));
    writeAll(file, workbook({{"code", "name", "qty"}, {"A-001", "螺栓", "12"}, {"A-002", "nut", "7"}}));
    VariantFileWidget page;
    page.show();
    clickIndicator(child<QRadioButton>(&page, "radio_excel"));
    {
        BrowseAnswer browse(file);
        QTest::mouseClick(child<QToolButton>(&page, "btn_filePath"), Qt::LeftButton);
    }
    QCOMPARE(child<QLineEdit>(&page, "edit_filePath")->text(), file);
    child<QLineEdit>(&page, "edit_currentIndex")->setText(QStringLiteral("1"));
    child<QLineEdit>(&page, "edit_columnIndex")->setText(QStringLiteral("1"));
    page.applyToEntity();
    QCOMPARE(markParts(*page.entity(), 2), (QStringList {QStringLiteral("螺栓"), "nut"}));

    child<QLineEdit>(&page, "edit_columnIndex")->setText(QStringLiteral("2"));
    page.applyToEntity();
    QCOMPARE(markParts(*page.entity(), 2), (QStringList {"12", "7"}));
    QCOMPARE(recordOf<FileDataParam>(page).filePath, file.toUtf8().toStdString());
}

// ---- Keyboard, network, serial port and database ---------------------------------------------------

void TestVariantPages::keyboardNewPage()
{
    VariantKeyboardWidget page;
    QVERIFY(page.entity());
    QCOMPARE(page.entity(), page.entity());
    QCOMPARE(int(page.entity()->getDataSourceType()), int(kDataSourceKeyboard));
    const QString prompt = QCoreApplication::translate("VariantKeyboardWidget", "Please input string");
    QCOMPARE(child<QLineEdit>(&page, "edit_tip")->text(), prompt);
    // The new element carries the prompt before any apply.
    QCOMPARE(recordOf<KeyboardDataParam>(page).prompt, prompt.toStdString());
}

void TestVariantPages::keyboardRecord_data()
{
    QTest::addColumn<quint32>("count");
    QTest::addColumn<quint64>("minimum");
    QTest::addColumn<quint64>("maximum");
    QTest::addColumn<QString>("shownCount");
    QTest::addColumn<QString>("shownMin");
    QTest::addColumn<QString>("shownMax");
    QTest::newRow("in range") << 12u << quint64(3) << quint64(500) << "12"
                              << "3"
                              << "500";
    QTest::newRow("beyond the bounds") << 0u << quint64(123456789) << quint64(1000000000) << "1"
                                       << "99999999"
                                       << "99999999";
}

void TestVariantPages::keyboardRecord()
{
    QFETCH(quint32, count);
    QFETCH(quint64, minimum);
    QFETCH(quint64, maximum);
    QFETCH(QString, shownCount);
    QFETCH(QString, shownMin);
    QFETCH(QString, shownMax);
    VariantKeyboardWidget page;
    KeyboardDataParam p;
    p.prompt = "扫码 / scan";
    p.fixedCharCountEnabled = true;
    p.fixedCharCount = count;
    p.minEnabled = false;
    p.maxEnabled = true;
    p.minValue = minimum;
    p.maxValue = maximum;
    p.extra.set("laterKey", std::string("later value"));
    giveRecord(page, p);
    QCOMPARE(child<QLineEdit>(&page, "edit_tip")->text(), QStringLiteral("扫码 / scan"));
    QVERIFY(child<QGroupBox>(&page, "check_fixedCharCount")->isChecked());
    QVERIFY(!child<QGroupBox>(&page, "check_min")->isChecked());
    QVERIFY(child<QGroupBox>(&page, "check_max")->isChecked());
    QCOMPARE(child<QLineEdit>(&page, "edit_fixedCharCount")->text(), shownCount);
    QCOMPARE(child<QLineEdit>(&page, "edit_min")->text(), shownMin);
    QCOMPARE(child<QLineEdit>(&page, "edit_max")->text(), shownMax);

    page.show();
    child<QGroupBox>(&page, "check_min")->setChecked(true);
    child<QGroupBox>(&page, "check_fixedCharCount")->setChecked(false);
    child<QLineEdit>(&page, "edit_min")->setText(QStringLiteral("7"));
    page.applyToEntity();
    const auto after = recordOf<KeyboardDataParam>(page);
    QCOMPARE(after.prompt, std::string("扫码 / scan"));
    QVERIFY(!after.fixedCharCountEnabled && after.minEnabled && after.maxEnabled);
    QCOMPARE(QString::number(after.fixedCharCount), shownCount);
    QCOMPARE(after.minValue, quint64(7));
    QCOMPARE(QString::number(after.maxValue), shownMax);
    std::string kept;
    QCOMPARE(after.extra.get("laterKey", kept), kErrSuccess);
}

void TestVariantPages::networkRecord_data()
{
    QTest::addColumn<quint16>("port");
    QTest::addColumn<quint32>("timeout");
    QTest::addColumn<QString>("shownPort");
    QTest::addColumn<QString>("shownTimeout");
    QTest::newRow("in range") << quint16(9100) << 2500u << "9100"
                              << "2500";
    QTest::newRow("port 0, long timeout") << quint16(0) << 1000000000u << "1"
                                          << "999999999";
}

void TestVariantPages::networkRecord()
{
    QFETCH(quint16, port);
    QFETCH(quint32, timeout);
    QFETCH(QString, shownPort);
    QFETCH(QString, shownTimeout);
    VariantNetworkWidget page;
    QCOMPARE(int(page.entity()->getDataSourceType()), int(kDataSourceSocket));
    QVERIFY(child<QCheckBox>(&page, "check_persistentConnection")->isHidden());
    SocketDataParam p;
    p.serverIp = "192.168.1.20";
    p.serverPort = port;
    p.timeout = timeout;
    p.command = "读 GET";
    p.keepConnection = true;
    giveRecord(page, p);
    QCOMPARE(child<QLineEdit>(&page, "edit_serverIp")->text(), QStringLiteral("192.168.1.20"));
    QCOMPARE(child<QLineEdit>(&page, "edit_serverPort")->text(), shownPort);
    QCOMPARE(child<QLineEdit>(&page, "edit_timeout")->text(), shownTimeout);
    QCOMPARE(child<QLineEdit>(&page, "edit_cmd")->text(), QStringLiteral("读 GET"));

    page.applyToEntity();
    const auto after = recordOf<SocketDataParam>(page);
    QCOMPARE(after.serverIp, std::string("192.168.1.20"));
    QCOMPARE(QString::number(after.serverPort), shownPort);
    QCOMPARE(QString::number(after.timeout), shownTimeout);
    QCOMPARE(after.command, std::string("读 GET"));
    // The hidden box keeps the record's choice.
    QVERIFY(after.keepConnection);
}

void TestVariantPages::serialPortList_data()
{
    QTest::addColumn<QList<SerialPortEntry>>("ports");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("stored");
    QTest::newRow("no port") << QList<SerialPortEntry>() << QStringList() << QString();
    QTest::newRow("two ports") << QList<SerialPortEntry> {{"USB Serial", "/dev/ttyUSB0", "ttyUSB0"},
                                                          {"", "/dev/ttyS0", "ttyS0"}}
                               << QStringList {"ttyUSB0 USB Serial", "ttyS0 /dev/ttyS0"} << QStringLiteral("ttyS0");
}

void TestVariantPages::serialPortList()
{
    QFETCH(QList<SerialPortEntry>, ports);
    QFETCH(QStringList, texts);
    QFETCH(QString, stored);
    HardInterface::setPortsForTests([ports] { return ports; });
    VariantSerialPortWidget page;
    HardInterface::setPortsForTests(nullptr);
    QCOMPARE(int(page.entity()->getDataSourceType()), int(kDataSourceSerial));
    auto* combo = child<QComboBox>(&page, "combo_port");
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i)
        shown << combo->itemText(i);
    QCOMPARE(shown, texts);

    SerialDataParam p;
    p.portName = "ttyS0";
    giveRecord(page, p);
    page.applyToEntity();
    QCOMPARE(QString::fromStdString(recordOf<SerialDataParam>(page).portName), stored);
}

void TestVariantPages::serialPortRecord_data()
{
    QTest::addColumn<quint32>("baud");
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<int>("stopBits");
    QTest::addColumn<int>("parity");
    QTest::addColumn<QString>("shownBaud");
    QTest::addColumn<QString>("shownStop");
    QTest::addColumn<QString>("shownParity");
    QTest::newRow("1.5 stop bits, even parity") << 115200u << 7 << 3 << 2 << "115200"
                                                << "1.5"
                                                << "Parity Even";
    QTest::newRow("two stop bits, odd parity") << 110u << 5 << 2 << 1 << "110"
                                               << "2"
                                               << "Parity Odd";
    // Values without an item leave the boxes at what they showed (the new record's defaults).
    QTest::newRow("unknown values") << 12345u << 9 << 4 << 7 << "9600"
                                    << "1"
                                    << "Parity None";
}

void TestVariantPages::serialPortRecord()
{
    QFETCH(quint32, baud);
    QFETCH(int, dataBits);
    QFETCH(int, stopBits);
    QFETCH(int, parity);
    QFETCH(QString, shownBaud);
    QFETCH(QString, shownStop);
    QFETCH(QString, shownParity);
    HardInterface::setPortsForTests([] { return QList<SerialPortEntry>(); });
    VariantSerialPortWidget page;
    HardInterface::setPortsForTests(nullptr);
    SerialDataParam p;
    p.portName = "ttyUSB9";
    p.baudRate = baud;
    p.dataBits = uint8_t(dataBits);
    p.stopBits = uint8_t(stopBits);
    p.parity = uint8_t(parity);
    p.timeout = 1000000000;
    p.command = "READ";
    giveRecord(page, p);
    QCOMPARE(child<QComboBox>(&page, "combo_baud")->currentText(), shownBaud);
    QCOMPARE(child<QComboBox>(&page, "combo_stopbit")->currentText(), shownStop);
    QCOMPARE(child<QComboBox>(&page, "combo_parity")->currentText(),
             QCoreApplication::translate("VariantSerialPortWidget", qPrintable(shownParity)));
    QCOMPARE(child<QLineEdit>(&page, "edit_timeout")->text(), QStringLiteral("999999999"));
    QCOMPARE(child<QComboBox>(&page, "combo_databit")->count(), 4);

    page.applyToEntity();
    const auto after = recordOf<SerialDataParam>(page);
    QCOMPARE(QString::number(after.baudRate), shownBaud);
    QCOMPARE(after.timeout, 999999999u);
    QCOMPARE(after.command, std::string("READ"));
    // No port on this machine: the name is stored empty.
    QVERIFY(after.portName.empty());
}

void TestVariantPages::databasePageIsEmpty()
{
    VariantDatabaseWidget page;
    QVERIFY(!page.entity());
    QVERIFY(page.findChildren<QWidget*>().isEmpty());
    page.loadFromEntity();
    page.applyToEntity();
    QVERIFY(!page.entity());
}

QUORIX_TEST_MAIN(TestVariantPages)
#include "tst_variant_pages.moc"
