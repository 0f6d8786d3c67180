// The open-file dialog with a preview row, on real widgets (offscreen).
#include "shell/CApp.h"
#include "widgets/controls/FilePreviewDialog.h"

#include "TestEnvironment.h"
#include "TestRun.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QTest>

// Checks the dialog's setup, where the preview lands in its layout, and who deletes it. Each test
// builds its own dialog, so they can run in any order.
class TstFilePreview : public QObject {
    Q_OBJECT

private slots:
    void widgetDialogWithLabels()
    {
        FilePreviewDialog dialog(nullptr, "Pick", quorix::test::tempRoot(), "Jobs (*.orzr)");
        QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
        QVERIFY(dialog.testOption(QFileDialog::DontUseCustomDirectoryIcons));
        QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFile);
        const Qt::WindowFlags flags = dialog.windowFlags();
        // The mask strips the hint bits and leaves the window type, which is compared separately
        // from the hints.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
        QVERIFY(flags.testFlag(Qt::WindowTitleHint) && flags.testFlag(Qt::CustomizeWindowHint)
                && flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint) && !flags.testFlag(Qt::WindowContextHelpButtonHint));
        QCOMPARE(dialog.labelText(QFileDialog::Accept), FilePreviewDialog::tr("Ok"));
        QCOMPARE(dialog.labelText(QFileDialog::LookIn), FilePreviewDialog::tr("Look in"));
        QCOMPARE(dialog.labelText(QFileDialog::FileName), FilePreviewDialog::tr("File name"));
        QCOMPARE(dialog.labelText(QFileDialog::FileType), FilePreviewDialog::tr("File type"));
        QCOMPARE(dialog.labelText(QFileDialog::Reject), FilePreviewDialog::tr("Cancel"));
        // The preview is placed as a row of this grid, which exists because the dialog is built
        // from Qt widgets and not the native one.
        QVERIFY(qobject_cast<QGridLayout*>(dialog.layout()));
        QVERIFY(!dialog.previewWidget());
    }

    void previewRowBelowTheTypeRow()
    {
        FilePreviewDialog dialog(nullptr, "Pick", quorix::test::tempRoot(), "Jobs (*.orzr)");
        auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
        QVERIFY(grid);
        // The row count is Qt's own and may differ between versions, so the test compares against
        // it instead of a fixed number.
        const int rowsBefore = grid->rowCount();
        auto* preview = new QLabel(QStringLiteral("preview"));
        dialog.setPreviewWidget(preview);
        QCOMPARE(dialog.previewWidget(), preview);
        QCOMPARE(grid->rowCount(), rowsBefore + 1);
        dialog.resize(700, 500);
        dialog.show();
        // Positions are settled once the window is shown and laid out; measuring earlier would
        // give meaningless rectangles.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTRY_VERIFY(preview->isVisible());
        // A full-width row under every other row, the file-type box included.
        QWidget* typeBox = dialog.findChild<QWidget*>(QStringLiteral("fileTypeCombo"));
        QVERIFY(typeBox);
        // Both rectangles are mapped to the dialog's coordinates, as the two widgets need not
        // share a parent.
        const QRect p = QRect(preview->mapTo(&dialog, QPoint()), preview->size());
        const QRect t = QRect(typeBox->mapTo(&dialog, QPoint()), typeBox->size());
        QVERIFY(p.top() >= t.bottom());
        // At the requested width of 700 the preview must be wider than 525.
        QVERIFY(p.width() > dialog.width() * 3 / 4);

        // A null widget deletes the old preview and adds no row.
        QPointer<QLabel> old(preview);
        const int rows = grid->rowCount();
        dialog.setPreviewWidget(nullptr);
        QVERIFY(old.isNull());
        QVERIFY(!dialog.previewWidget());
        QCOMPARE(grid->rowCount(), rows);
    }

    void dialogOwnsThePreview()
    {
        // Created without a parent, so nothing but the dialog can delete it when the inner scope
        // ends.
        QPointer<QLabel> preview(new QLabel);
        {
            FilePreviewDialog dialog;
            dialog.setPreviewWidget(preview);
        }
        QVERIFY(preview.isNull());
    }
};

// The application object must exist before the tests create their widgets.
int main(int argc, char** argv)
{
    CApp app(argc, argv);
    TstFilePreview test;
    QTEST_SET_MAIN_SOURCE_PATH
    return quorix::test::exec(&test, argc, argv);
}

#include "tst_filepreview.moc"
