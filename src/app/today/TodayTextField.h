#pragma once

#include <QLineEdit>
#include <functional>

namespace tavolet {

/// A rounded one-line field of the today window. Return first commits a syllable the input
/// method is still composing (Hangul is typed one syllable at a time, and the syllable under
/// composition is not yet part of the text), then submits. Escape goes to `onEscape`; when that
/// answers false (nothing to clear) the key travels on to the window.
class TodayTextField final : public QLineEdit
{
    Q_OBJECT

public:
    explicit TodayTextField(const QString &placeholder, QWidget *parent = nullptr);

    std::function<void()> onSubmit;
    std::function<bool()> onEscape;

    /// Moves a composing syllable into the text, so that `text()` holds what the user sees.
    void commitComposition();
    bool isComposing() const { return !m_preedit.isEmpty(); }
    /// Replaces the text unless it already reads so, keeping the cursor where it can.
    void showText(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString m_preedit;
};

} // namespace tavolet
