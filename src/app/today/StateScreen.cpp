/*
 * Builds a fixed column of symbol, heading, detail and button, and recolours the symbol and detail
 * when the palette changes.
 */
#include "today/StateScreen.h"

#include "today/TodayStyle.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavolet {

StateScreen::StateScreen(TodaySymbol::Name symbol, const QString &title, const QString &actionTitle,
    std::function<void()> action, QWidget *parent)
    : QWidget(parent)
    , m_symbolName(symbol)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(10);
    // This stretch and the equal one at the end keep the column vertically centred.
    layout->addStretch(1);
    m_symbol = new QLabel(this);
    m_symbol->setAlignment(Qt::AlignCenter);
    m_symbol->setAccessibleName(TodaySymbol::spokenName(symbol));
    layout->addWidget(m_symbol);
    auto *heading = new QLabel(title, this);
    heading->setFont(TodayStyle::font(17, QFont::DemiBold));
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    layout->addWidget(heading);
    m_detail = new QLabel(this);
    m_detail->setFont(TodayStyle::font(13));
    m_detail->setAlignment(Qt::AlignCenter);
    m_detail->setWordWrap(true);
    m_detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_detail);
    m_action = new QPushButton(actionTitle, this);
    m_action->setMinimumWidth(96);
    // The callback is moved into the connection and called unchecked, so callers must pass a
    // non-empty one; an empty std::function throws when called.
    connect(m_action, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    layout->addWidget(m_action, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    // Comes last because it uses both m_symbol and m_detail.
    applyColors();
}

void StateScreen::setDetail(const QString &detail)
{
    // Setting the same text again would drop a selection the user has made with the mouse.
    if (m_detail->text() != detail)
        m_detail->setText(detail);
}

void StateScreen::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        applyColors();
    QWidget::changeEvent(event);
}

void StateScreen::applyColors()
{
    const QColor muted = TodayStyle::mutedText(palette());
    // The colour is drawn into the pixmap, so a palette change needs a new one.
    m_symbol->setPixmap(TodaySymbol::icon(m_symbolName, muted, 40).pixmap(40, 40));
    QPalette detail = m_detail->palette();
    detail.setColor(QPalette::WindowText, muted);
    m_detail->setPalette(detail);
}

} // namespace tavolet
