#pragma once

#include "widgets/controls/CDialog.h"

#include <QStringList>

#include <array>

class QGridLayout;
class QLineEdit;

// The 11-point output maps of the laser source page: for each fixed input step (0 % to 100 % of
// the commanded power, or 0 to 10 A) the output ratio actually reached, in percent. The rows are
// built in code: input label, value edit.
class LaserMapForm : public CDialog {
    Q_OBJECT

public:
    int exec() override;

protected:
    // name: the dialog's class name (object name and geometry memory).
    LaserMapForm(QWidget* parent, const QString& name, const QSize& size);

    // Builds the two header labels, the 11 rows and the button row; numeric edits get 0..100 with
    // 3 decimals, the others are plain line edits at most 80 pixels wide.
    void buildRows(const QString& inputHeaderName, const QString& inputHeader, const QString& valueHeaderName,
                   const QString& valueHeader, const QStringList& stepNames, const QStringList& stepTexts,
                   const QString& editPrefix, bool numeric);
    QLineEdit* edit(int index) const { return m_edits[size_t(index)]; }

private:
    std::array<QLineEdit*, 11> m_edits {};
};

// A map dialog with a table: setMap shows the caller's 11 points (clamped to 0..100, 3 decimals),
// getMap reads them back after OK. A count other than 11 is refused with a warning.
class LaserMapDialog : public LaserMapForm {
    Q_OBJECT

public:
    void setMap(const float* values, int count);
    void getMap(float* values, int count);

protected:
    using LaserMapForm::LaserMapForm;
    // Shows the table in the edits.
    void showMap();

private slots:
    void on_btnOk_clicked();
    void on_btnCancel_clicked();

private:
    void warnCount();

    float map[11] = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
};

// Power map: commanded power 0 % to 100 % in steps of 10.
class PowerMapDlg : public LaserMapDialog {
    Q_OBJECT

public:
    explicit PowerMapDlg(QWidget* parent = nullptr);
};

// Current map: current steps 0 to 10 A.
class CurrentMapDlg : public LaserMapDialog {
    Q_OBJECT

public:
    explicit CurrentMapDlg(QWidget* parent = nullptr);
};

// The frequency map: a form only, with no table behind it; OK does nothing, Cancel rejects.
class FreqAnalogMapDlg : public LaserMapForm {
    Q_OBJECT

public:
    explicit FreqAnalogMapDlg(QWidget* parent = nullptr);
};
