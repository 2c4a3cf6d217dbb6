/*
 * Turns a HUDContent into rows of widgets and reports presses back through callbacks. apply
 * compares the new content with what is shown and changes the rows that differ; the error line and
 * button row join or leave the vertical layout as needed. A click goes through buttonClicked,
 * which either calls onButton or opens a pop-up of the button's children, whose choices reach the
 * same callback. Buttons are known by their index, so m_shownButtons and m_buttons must stay in
 * step.
 */
#include "hud/HUDView.h"

#include "cli/TextLines.h"
#include "common/SpokenText.h"
#include "hud/HUDActionButton.h"
#include "hud/HUDColours.h"
#include "hud/HUDLabel.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavolet {

namespace {

QFont hudFont(int pixels, QFont::Weight weight)
{
    QFont f = QGuiApplication::font();
    f.setPixelSize(pixels);
    f.setWeight(weight);
    return f;
}

QFont detailFont()
{
    return hudFont(12, QFont::Normal);
}

} // namespace

HUDView::HUDView(QWidget *parent)
    : QWidget(parent)
    , m_stack(new QVBoxLayout(this))
    , m_headerRow(new QHBoxLayout)
    , m_headline(new HUDLabel(hudFont(13, QFont::DemiBold), HUDColours::headline))
    , m_errorLabel(new HUDLabel(hudFont(11, QFont::Normal), HUDColours::error))
    , m_buttonRow(new QWidget)
    , m_buttonLayout(new QHBoxLayout(m_buttonRow))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setFixedWidth(viewWidth);
    m_stack->setContentsMargins(12, 10, 12, 10);
    m_stack->setSpacing(4);
    m_stack->setSizeConstraint(QLayout::SetMinimumSize);
    m_headerRow->setSpacing(6);
    m_headerRow->addWidget(m_headline);
    m_stack->addLayout(m_headerRow);
    // The callback is looked up at click time, so onDismissError may be set after construction.
    m_errorLabel->onClick = [this] {
        if (onDismissError)
            onDismissError();
    };
    m_errorLabel->hide();
    m_buttonLayout->setContentsMargins(0, 0, 0, 0);
    m_buttonLayout->setSpacing(buttonSpacing);
    m_buttonRow->hide();
    resize(viewWidth, 40);
}

HUDView::~HUDView() = default;

bool HUDView::errorShown() const
{
    // Layout membership is the test, not visibility, so the answer is right even before the
    // popover is on screen.
    return m_stack->indexOf(m_errorLabel) >= 0;
}

bool HUDView::buttonRowShown() const
{
    return m_stack->indexOf(m_buttonRow) >= 0;
}

// Keeps the row order: headline at 0, details from 1, then the error line, then the buttons.
// Header and details are handled first because the error line's position depends on the number of
// details.
void HUDView::apply(const HUDContent &content)
{
    const QString first = content.lines.isEmpty() ? QString() : content.lines.constFirst();
    m_headline->setFullText(first);
    m_headline->setAccessibleName(SpokenText::of(first));
    // setToolTip sends a change event even for an equal text, hence the comparison.
    if (m_headline->toolTip() != first)
        m_headline->setToolTip(first);

    const QStringList details = content.lines.mid(1);
    if (details.size() != m_detailLabels.size()) {
        ++m_detailRebuilds;
        // Deleting a label also takes it out of the layout. The new ones go in from index 1, ahead
        // of an error line or button row already there, and get their text in the loop below.
        qDeleteAll(m_detailLabels);
        m_detailLabels.clear();
        for (qsizetype i = 0; i < details.size(); ++i) {
            auto *label = new HUDLabel(detailFont(), HUDColours::detail);
            m_detailLabels.append(label);
            m_stack->insertWidget(int(i) + 1, label);
        }
    }
    for (qsizetype i = 0; i < details.size(); ++i) {
        HUDLabel *label = m_detailLabels.at(i);
        if (label->fullText() != details.at(i)) {
            label->setFullText(details.at(i));
            label->setAccessibleName(SpokenText::of(details.at(i)));
            label->setToolTip(details.at(i));
        }
    }

    if (content.errorLine) {
        const QString line = TextLines::oneLine(*content.errorLine);
        // The cross is passed as the suffix, so it stays visible when the message is cut.
        m_errorLabel->setFullText(QStringLiteral("\u26A0\uFE0E ") + line, QStringLiteral("  \u2715"));
        m_errorLabel->setAccessibleName(SpokenText::of(m_errorLabel->fullText()));
        // The whole message stays readable however short the line is cut.
        const QString tip = *content.errorLine + QLatin1Char('\n') + dismissToolTip;
        if (m_errorLabel->toolTip() != tip)
            m_errorLabel->setToolTip(tip);
        if (!errorShown()) {
            // With two details the error line goes to index 3, after the headline and both details
            // and before a button row already shown.
            m_stack->insertWidget(int(m_detailLabels.size()) + 1, m_errorLabel);
            m_errorLabel->show();
        }
    } else if (errorShown()) {
        m_stack->removeWidget(m_errorLabel);
        m_errorLabel->hide();
    }

    // An equal list keeps the existing button widgets, and with them the keyboard focus and a
    // press in progress.
    if (content.buttons == m_shownButtons)
        return;
    m_shownButtons = content.buttons;
    // A button may be the one whose click led here: let it finish its signal first.
    for (HUDActionButton *old : std::as_const(m_buttons)) {
        // Deletion comes later, so the old button must leave the layout now or it would take up
        // room beside the new ones.
        m_buttonLayout->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    m_buttons.clear();
    if (content.buttons.isEmpty()) {
        m_stack->removeWidget(m_buttonRow);
        m_buttonRow->hide();
        return;
    }
    const int n = int(content.buttons.size());
    // The empty list has returned above, so n is at least 1. Two buttons get (276 - 4) / 2 = 136
    // each; three get (276 - 8) / 3 = 89, with the remainder left unused.
    const int width = (rowWidth - buttonSpacing * (n - 1)) / n;
    for (int i = 0; i < n; ++i) {
        const HUDButton &model = content.buttons.at(i);
        const QColor background
            = model.isArmed || model.isProminent ? HUDColours::accent : HUDColours::buttonPlain;
        auto *button = new HUDActionButton(model.title, background, m_buttonRow);
        button->setEnabled(model.isEnabled);
        button->setFixedWidth(width);
        connect(button, &QAbstractButton::clicked, this, [this, i] { buttonClicked(i); });
        m_buttonLayout->addWidget(button);
        m_buttons.append(button);
    }
    if (!buttonRowShown()) {
        // Appended at the end, so the buttons stay below the error line.
        m_stack->addWidget(m_buttonRow);
        m_buttonRow->show();
    }
}

// Disabled buttons are passed over; if none is enabled, the focus stays where it was.
void HUDView::focusFirstButton(Qt::FocusReason reason)
{
    for (HUDActionButton *button : std::as_const(m_buttons)) {
        if (button->isEnabled()) {
            button->setFocus(reason);
            return;
        }
    }
}

int HUDView::fittingHeight() const
{
    // Applies pending layout changes now, so the height matches an apply that has just run.
    m_stack->activate();
    return m_stack->totalSizeHint().height();
}

void HUDView::buttonClicked(int index)
{
    if (index < 0 || index >= m_shownButtons.size())
        return;
    // A copy, because onButton may lead back to apply, which replaces m_shownButtons while the
    // button is still in use.
    const HUDButton button = m_shownButtons.at(index);
    if (!button.children.isEmpty()) {
        showChildren(button, m_buttons.value(index));
        return;
    }
    if (onButton)
        onButton(button);
}

void HUDView::showChildren(const HUDButton &button, HUDActionButton *anchor)
{
    // The pop-up keeps its own list, so its items still match their indexes if apply changes the
    // buttons while it is open.
    m_menuChildren = button.children;
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The popover is always dark; so is its pop-up.
    QPalette dark = menu->palette();
    dark.setColor(QPalette::Window, QColor(0x2a, 0x2a, 0x2c));
    dark.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2c));
    dark.setColor(QPalette::WindowText, HUDColours::buttonTitle);
    dark.setColor(QPalette::Text, HUDColours::buttonTitle);
    dark.setColor(QPalette::ButtonText, HUDColours::buttonTitle);
    dark.setColor(QPalette::Highlight, HUDColours::accent);
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::Disabled, QPalette::Text, HUDColours::secondary);
    dark.setColor(QPalette::Disabled, QPalette::WindowText, HUDColours::secondary);
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, HUDColours::secondary);
    menu->setPalette(dark);
    for (int i = 0; i < m_menuChildren.size(); ++i) {
        QAction *item = menu->addAction(m_menuChildren.at(i).title);
        item->setEnabled(m_menuChildren.at(i).isEnabled);
        connect(item, &QAction::triggered, this, [this, i] {
            if (i < m_menuChildren.size() && onButton)
                onButton(m_menuChildren.at(i));
        });
    }
    // When the menu has closed, the button itself counts as pressed (it disarms a confirmation).
    connect(menu, &QMenu::aboutToHide, this, [this, button] {
        // aboutToHide comes before the chosen item's triggered signal. Queuing the call lets the
        // child reach onButton first and the parent button second; when nothing is chosen, only
        // the parent arrives.
        QMetaObject::invokeMethod(
            this,
            [this, button] {
                if (onButton)
                    onButton(button);
            },
            Qt::QueuedConnection);
    });
    m_menu = menu;
    // Opens 4 points below the button, or at the view's top left corner when there is no button to
    // anchor to.
    const QPoint below
        = anchor ? anchor->mapToGlobal(QPoint(0, anchor->height() + 4)) : mapToGlobal(QPoint());
    // popup returns at once, unlike exec, so the view can go on taking updates while the menu is
    // open.
    menu->popup(below);
}

void HUDView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The widget's background is translucent, so the corners outside this shape stay see-through.
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(shape, HUDColours::material);
}

} // namespace tavolet
