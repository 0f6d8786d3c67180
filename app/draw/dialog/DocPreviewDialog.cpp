#include "draw/dialog/DocPreviewDialog.h"

#include "customUi/DialogAnswerHook.h"

DocPreviewDialog::DocPreviewDialog(QWidget* parent, const QString& caption, const QString& filter, const QString& dir)
    : FilePreviewDialog(parent, caption, dir, filter)
{
}

DocPreviewDialog::~DocPreviewDialog() = default;

int DocPreviewDialog::exec()
{
    // A hook chooses with selectFile and answers 1 to open it.
    DialogAnswerHook::arm(this, [this](int answer) { answer ? accept() : reject(); });
    return FilePreviewDialog::exec();
}
