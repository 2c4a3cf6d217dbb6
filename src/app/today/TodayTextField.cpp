#include "today/TodayTextField.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>

namespace tavolet {

TodayTextField::TodayTextField(const QString &placeholder, QWidget *parent)
    : QLineEdit(parent)
{
    setPlaceholderText(placeholder);
    setAccessibleName(placeholder);
    setClearButtonEnabled(false);
    setAttribute(Qt::WA_InputMethodEnabled);
}

void TodayTextField::commitComposition()
{
    if (m_preedit.isEmpty())
        return;
    // The platform's input method commits its own syllable when asked (ibus and fcitx do); where
    // it does not, the syllable shown is committed here and the input method told to start over.
    QGuiApplication::inputMethod()->commit();
    if (m_preedit.isEmpty())
        return;
    QInputMethodEvent commit;
    commit.setCommitString(m_preedit);
    inputMethodEvent(&commit);
    QGuiApplication::inputMethod()->reset();
}

void TodayTextField::showText(const QString &text)
{
    if (text == this->text())
        return;
    const int cursor = cursorPosition();
    setText(text);
    setCursorPosition(std::min(cursor, int(text.size())));
}

void TodayTextField::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        commitComposition();
        if (onSubmit)
            onSubmit();
        event->accept();
        return;
    case Qt::Key_Escape:
        if (onEscape && onEscape()) {
            event->accept();
            return;
        }
        event->ignore();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void TodayTextField::inputMethodEvent(QInputMethodEvent *event)
{
    m_preedit = event->preeditString();
    QLineEdit::inputMethodEvent(event);
}

void TodayTextField::focusOutEvent(QFocusEvent *event)
{
    // A click on "추가" or "저장" must not lose the syllable being typed.
    commitComposition();
    QLineEdit::focusOutEvent(event);
}

} // namespace tavolet
