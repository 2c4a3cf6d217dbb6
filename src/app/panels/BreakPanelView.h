#pragma once

#include "panels/BreakPanelContent.h"

#include <QWidget>
#include <optional>

class QLabel;

namespace tavolet {

class BreakReturnButton;

/// The break card's face, 420 × 250: a dark rounded card with the reason, the elapsed time
/// counting up, the memo of an "other" break, the return button and a red error line under it.
class BreakPanelView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize cardSize { 420, 250 };
    static constexpr double cornerRadius = 24;
    static constexpr double backgroundAlpha = 0.86;
    static constexpr int sideInset = 24;
    /// The widest the headline, memo and error line may be.
    static constexpr int textMaxWidth = cardSize.width() - 2 * sideInset;
    static inline const QString errorPrefix = QStringLiteral("\u26A0\uFE0E ");

    explicit BreakPanelView(QWidget *parent = nullptr);

    /// Shows the texts; a label whose text is unchanged is left alone.
    void apply(const BreakPanelContent &content);
    /// Disables the button while its action runs, and shows the error line when there is one.
    void showState(bool busy, const std::optional<QString> &errorLine);

    QLabel *headlineLabel() const { return m_headline; }
    QLabel *elapsedLabel() const { return m_elapsed; }
    QLabel *memoLabel() const { return m_memo; }
    QLabel *errorLabel() const { return m_error; }
    BreakReturnButton *button() const { return m_button; }

Q_SIGNALS:
    void returnClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_headline;
    QLabel *m_elapsed;
    QLabel *m_memo;
    BreakReturnButton *m_button;
    QLabel *m_error;
    // The full texts behind the labels, which may show them shortened.
    QString m_headlineText;
    std::optional<QString> m_memoText;
    std::optional<QString> m_errorText;
};

} // namespace tavolet
