#pragma once

// The part of a code page that knows the kind's object, record and style dialog. Object is the
// canvas object (BarCodeObject, QrCodeObject), Record its record, Dialog the style dialog over
// the record (setParam, param, signal_apply). The page names the object's reader and writer of the
// record, and what makes two records the same to the object.

#include "CodePageWidget.h"
#include "canvas/items/CodeObject.h"

#include <QDialog>
#include <QPointF>

#include <optional>
#include <utility>

template <class Object, class Record, class Dialog> class CodePage : public CodePageWidget {
public:
    const Record& record() const { return m_param; }

protected:
    using Read = Record (Object::*)() const;
    using Write = SdkError (Object::*)(const Record&, std::optional<QPointF>);
    // Whether the object, whose record is `held`, holds `record` already.
    using Holds = bool (*)(const Record& record, const Record& held);

    CodePage(QWidget* parent, Read read, Write write, Holds holds)
        : CodePageWidget(parent)
        , m_read(read)
        , m_write(write)
        , m_holds(holds)
    {
    }

    QSharedPointer<CodeObject> codeObject() const override { return m_object; }

    void takeObject(const QSharedPointer<InteractiveObject>& object) override
    {
        m_object.reset();
        // The panel hands the page codes of its kind only.
        m_object = object.template dynamicCast<Object>();
        if (m_object)
            m_param = ((*m_object).*m_read)();
    }

    DS_Code& codeRecord() override { return m_param; }
    bool recordShowsText() const override { return m_param.textShown(); }
    void setRecordShowsText(bool on) override { m_param.setTextShown(on); }
    void keepRecord() override { m_kept = m_param; }
    void restoreRecord() override { m_param = m_kept; }
    codepages::Check checkRecord() override { return codepages::checkCodeRecord<Object>(this, m_param); }

    void writeRecord() override
    {
        // A box finished twice without a change is no empty undo step.
        if (!m_holds(m_param, ((*m_object).*m_read)())) {
            const QSharedPointer<Object> object = m_object;
            ((*object).*m_write)(m_param, std::nullopt);
        }
    }

    void editStyle() override
    {
        Dialog dialog(this);
        dialog.setParam(m_param);
        QObject::connect(&dialog, &Dialog::signal_apply, this, &CodePage::takeDialogRecord);
        if (dialog.exec() != QDialog::Accepted)
            return;
        m_param = dialog.param();
        applyToObject();
    }

    QSharedPointer<Object> m_object;
    Record m_param;

private:
    // What the dialog applies while it stays open.
    void takeDialogRecord(Record param)
    {
        if (!m_object)
            return;
        m_param = std::move(param);
        applyToObject();
    }

    Read m_read;
    Write m_write;
    Holds m_holds;
    Record m_kept;
};
