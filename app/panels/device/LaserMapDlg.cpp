/*
 * Builds dialogs of 11 labelled edits and, for the power and current maps, moves a float table
 * between the caller and those edits. The concrete constructors call buildRows first, because
 * showMap and getMap reach the edits through the pointers it stores. setMap then goes from the
 * caller's array through the member table to the edits, and getMap takes the reverse path.
 */
#include "LaserMapDlg.h"

#include "ParaPageDialog.h"

#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/CNumberDoubleEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

// The texts serve as row labels and, once prefixed, as object names: step 10 gives "0", "10" up to
// "100", step 1 gives "0" to "10".
QStringList numberTexts(int step)
{
    QStringList texts;
    for (int i = 0; i < 11; ++i)
        texts << QString::number(i * step);
    return texts;
}

QStringList prefixed(const QString& prefix, const QStringList& suffixes)
{
    QStringList names;
    for (const QString& s : suffixes)
        names << prefix + s;
    return names;
}

} // namespace

LaserMapForm::LaserMapForm(QWidget* parent, const QString& name, const QSize& size)
    : CDialog(parent, defaultFlags(), name)
{
    setObjectName(name);
    resize(size);
}

void LaserMapForm::buildRows(const QString& inputHeaderName, const QString& inputHeader, const QString& valueHeaderName,
                             const QString& valueHeader, const QStringList& stepNames, const QStringList& stepTexts,
                             const QString& editPrefix, bool numeric)
{
    auto* outer = new QGridLayout(this);
    outer->setSpacing(10);
    outer->setContentsMargins(10, 10, 10, 10);
    auto* rows = new QGridLayout;
    outer->addLayout(rows, 0, 0);

    const auto label = [this](const QString& name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        return l;
    };
    rows->addWidget(label(inputHeaderName, inputHeader), 0, 0);
    rows->addWidget(label(valueHeaderName, valueHeader), 0, 1);
    for (int i = 0; i < 11; ++i) {
        // QStringList::value yields an empty string past the end, so a short list leaves blank
        // labels instead of failing.
        rows->addWidget(label(stepNames.value(i), stepTexts.value(i)), i + 1, 0);
        QLineEdit* e = nullptr;
        // LaserMapDialog casts its edits to CNumberDoubleEdit without a check, so its subclasses
        // must pass numeric as true.
        if (numeric) {
            auto* number = new CNumberDoubleEdit(this);
            number->setRange(0, 100, 3);
            e = number;
        } else {
            e = new QLineEdit(this);
            e->setMaximumWidth(80);
        }
        e->setObjectName(editPrefix + QString::number(i));
        rows->addWidget(e, i + 1, 1);
        m_edits[size_t(i)] = e;
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(tr("确定"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    auto* cancel = new QPushButton(tr("取消"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    outer->addLayout(buttons, 1, 0);
    initStyle();
    // Must follow the creation and naming of the buttons, since slots are matched by object name.
    // Running from the concrete class's constructor body, it also sees the on_btn... slots of
    // LaserMapDialog, which the LaserMapForm constructor could not.
    QMetaObject::connectSlotsByName(this);
}

int LaserMapForm::exec()
{
    armDialogButtons(this, QStringLiteral("btnOk"), QStringLiteral("btnCancel"));
    return CDialog::exec();
}

// With a count other than 11, values is not read: the table keeps its earlier points and these are
// shown again after the warning.
void LaserMapDialog::setMap(const float* values, int count)
{
    if (count == 11)
        std::copy(values, values + 11, map);
    else
        warnCount();
    showMap();
}

void LaserMapDialog::showMap()
{
    for (int i = 0; i < 11; ++i)
        static_cast<CNumberDoubleEdit*>(edit(i))->setValue(double(map[i]));
}

// The member table takes over the edits before the count is checked, so a wrong count still
// updates it but leaves the caller's array untouched.
void LaserMapDialog::getMap(float* values, int count)
{
    for (int i = 0; i < 11; ++i)
        map[i] = static_cast<float>(static_cast<CNumberDoubleEdit*>(edit(i))->value());
    if (count == 11)
        std::copy(map, map + 11, values);
    else
        warnCount();
}

void LaserMapDialog::warnCount()
{
    CMessageBox::show(this, tr("Mapping table data error"), CMessageBox::titleWarning(), CMessageBox::Yes);
}

void LaserMapDialog::on_btnOk_clicked()
{
    accept();
}

void LaserMapDialog::on_btnCancel_clicked()
{
    reject();
}

PowerMapDlg::PowerMapDlg(QWidget* parent)
    : LaserMapDialog(parent, QStringLiteral("PowerMapDlg"), QSize(230, 373))
{
    const QStringList steps = numberTexts(10);
    buildRows(QStringLiteral("lblPW"), tr("功率(%)"), QStringLiteral("lblFTRT"), tr("实际比例(%)"),
              prefixed(QStringLiteral("lblPW"), steps), steps, QStringLiteral("lePowerMap"), true);
    setWindowTitle(tr("功率映射"));
    showMap();
}

CurrentMapDlg::CurrentMapDlg(QWidget* parent)
    : LaserMapDialog(parent, QStringLiteral("CurrentMapDlg"), QSize(300, 429))
{
    const QStringList steps = numberTexts(1);
    buildRows(QStringLiteral("lblA"), tr("电流(A)"), QStringLiteral("lblRafat"), tr("实际比例(%)"),
              prefixed(QStringLiteral("lbl"), steps), steps, QStringLiteral("leCurrentMap"), true);
    // Until setMap is called the table holds its linear default, so the 3 A row shows 30 and the
    // 10 A row 100.
    showMap();
}

FreqAnalogMapDlg::FreqAnalogMapDlg(QWidget* parent)
    : LaserMapForm(parent, QStringLiteral("FreqAnalogMapDlg"), QSize(223, 411))
{
    const QStringList steps = numberTexts(1);
    buildRows(QStringLiteral("lblFreqk"), tr("频率(KHz)"), QStringLiteral("lblFarat"), tr("实际比例(%)"),
              prefixed(QStringLiteral("lbl"), steps), steps, QStringLiteral("leFreqMap"), false);
    // This class has no on_btnCancel_clicked slot for the connection by name to find, so Cancel is
    // wired by hand.
    connect(findChild<QPushButton*>(QStringLiteral("btnCancel")), &QPushButton::clicked, this, &QDialog::reject);
}
