/*
 * Lays out and paints one break card: a centred column of labels and a button on a translucent
 * rounded background. apply() sets the texts of the break, showState() the button's availability
 * and the error line, and both can be called repeatedly. The full headline, memo and error texts
 * are remembered beside the labels, because the labels may hold shortened ones. A click is only
 * passed on as a signal; the card changes when its owner calls back.
 */
#include "panels/BreakPanelView.h"

#include "cli/TextLines.h"
#include "panels/BreakReturnButton.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavolet {

namespace {

constexpr int spacing = 8;
// The whole gap below a shown memo: 8 from the layout's spacing plus a bottom margin of 18 - 8 =
// 10 on the label.
constexpr int spacingAfterMemo = 18;

QFont systemFont(int pixelSize, QFont::Weight weight)
{
    // Layout sizes are screen points, i.e. Qt's device-independent pixels.
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QLabel *makeLabel(const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setAlignment(Qt::AlignCenter);
    // Plain text keeps markup characters in a memo or message visible as typed instead of being
    // interpreted.
    label->setTextFormat(Qt::PlainText);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

/// Text from the service or the tool may carry line breaks and runs of spaces: a one-line label
/// shows it as one line, shortened with an ellipsis to fit.
QString shownOnOneLine(const QString &text, const QLabel *label, int maxWidth)
{
    // Measured with the label's own font, so the font has to be set before the text.
    return QFontMetrics(label->font()).elidedText(TextLines::oneLine(text), Qt::ElideRight, maxWidth);
}

} // namespace

BreakPanelView::BreakPanelView(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(cardSize);
    setFocusPolicy(Qt::NoFocus);

    m_headline = makeLabel(systemFont(34, QFont::DemiBold), Qt::white, this);
    m_elapsed = makeLabel(systemFont(44, QFont::Light), QColor::fromRgbF(1, 1, 1, 0.9f), this);
    m_memo = makeLabel(systemFont(15, QFont::Normal), QColor::fromRgbF(1, 1, 1, 0.75f), this);
    m_button = new BreakReturnButton(this);
    // The dark appearance's system red.
    m_error = makeLabel(systemFont(12, QFont::Normal), QColor::fromRgb(255, 69, 58), this);
    // The limit is 420 - 2 × 24 = 372 pixels, the same width the texts are elided to.
    for (QLabel *limited : { m_headline, m_memo, m_error })
        limited->setMaximumWidth(textMaxWidth);
    // Only a shown memo adds its extra gap: a hidden label leaves the layout with its margin.
    m_memo->setContentsMargins(0, 0, 0, spacingAfterMemo - spacing);
    m_memo->hide();
    m_error->hide();

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(sideInset, 0, sideInset, 0);
    stack->setSpacing(spacing);
    // Equal stretches above and below keep the column vertically centred as the memo and error
    // line come and go.
    stack->addStretch(1);
    for (QWidget *item : { static_cast<QWidget *>(m_headline), static_cast<QWidget *>(m_elapsed),
             static_cast<QWidget *>(m_memo), static_cast<QWidget *>(m_button),
             static_cast<QWidget *>(m_error) })
        stack->addWidget(item, 0, Qt::AlignHCenter);
    stack->addStretch(1);

    connect(m_button, &BreakReturnButton::clicked, this, &BreakPanelView::returnClicked);
}

void BreakPanelView::apply(const BreakPanelContent &content)
{
    // Compared with the remembered text, not the label's: a shortened label would differ from its
    // source at every update.
    if (content.headline != m_headlineText) {
        m_headlineText = content.headline;
        m_headline->setText(shownOnOneLine(content.headline, m_headline, textMaxWidth));
    }
    m_elapsed->setText(content.elapsed); // QLabel ignores an unchanged text
    if (content.memo != m_memoText) {
        m_memoText = content.memo;
        m_memo->setText(m_memoText ? shownOnOneLine(*m_memoText, m_memo, textMaxWidth) : QString());
        m_memo->setToolTip(m_memoText.value_or(QString()));
        // Presence decides, not length: a memo that is present but empty still takes up its line
        // and gap.
        m_memo->setVisible(m_memoText.has_value());
    }
    if (content.buttonTitle != m_button->text())
        m_button->setText(content.buttonTitle);
}

void BreakPanelView::showState(bool busy, const std::optional<QString> &errorLine)
{
    // Done before the early return, because the busy state often changes while the error line
    // stays the same.
    m_button->setEnabled(!busy);
    if (errorLine == m_errorText)
        return;
    m_errorText = errorLine;
    // The prefix is elided together with the message, so the warning sign counts towards the
    // width. The tool tip carries the full message without it.
    m_error->setText(
        m_errorText ? shownOnOneLine(errorPrefix + *m_errorText, m_error, textMaxWidth) : QString());
    m_error->setToolTip(m_errorText.value_or(QString()));
    m_error->setVisible(m_errorText.has_value());
}

void BreakPanelView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // Only the rounded shape is filled; the corners outside it are left unpainted.
    card.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(card, QColor::fromRgbF(0, 0, 0, float(backgroundAlpha)));
}

} // namespace tavolet
