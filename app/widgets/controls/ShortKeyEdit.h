#pragma once

#include <QKeySequence>
#include <QLineEdit>

// A field that captures one key combination instead of text: every key press that reaches it
// replaces the stored combination (modifiers alone, Escape and Backspace included).
class ShortKeyEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit ShortKeyEdit(QWidget* parent = nullptr);

    void setKeySequence(const QKeySequence& sequence);
    void setKey(int key, int modifiers);
    QKeySequence keySequence() const { return m_sequence; }
    // The first key's code without the modifier bits, and the modifier bits; both 0 when empty.
    void getKey(int* key, int* modifiers) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QKeySequence m_sequence;
};
