/*
 * Builds the memo form and turns its input into one of two callbacks. The submit button and Return
 * in the field both lead to submit, which passes on a memo that BreakMemo accepts or shows why it
 * was refused; the reject button and Escape lead to cancel. The form does not close itself, so
 * that is left to the callbacks.
 */
#include "hud/HUDMemoView.h"

#include "focus/BreakMemo.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace tavolet {

HUDMemoView::HUDMemoView(
    std::function<void(const QString &)> onSubmit, std::function<void()> onCancel, QWidget *parent)
    : QWidget(parent)
    , m_onSubmit(std::move(onSubmit))
    , m_onCancel(std::move(onCancel))
    , m_field(new QLineEdit)
    , m_problem(new QLabel)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    auto *prompt = new QLabel(BreakMemo::promptMessage);
    prompt->setWordWrap(true);
    QFont callout = prompt->font();
    callout.setPixelSize(12);
    prompt->setFont(callout);
    layout->addWidget(prompt);

    m_field->setPlaceholderText(BreakMemo::placeholder);
    connect(m_field, &QLineEdit::returnPressed, this, &HUDMemoView::submit);
    layout->addWidget(m_field);

    QFont caption = m_problem->font();
    caption.setPixelSize(11);
    m_problem->setFont(caption);
    m_problem->setStyleSheet(QStringLiteral("color: #ff453a;"));
    m_problem->hide();
    layout->addWidget(m_problem);
    // Takes the spare height, so the buttons stay at the bottom whether or not the problem line
    // shows.
    layout->addStretch(1);

    // The desktop decides the order ("취소" first on GNOME, last on KDE), as in the menu's prompt.
    auto *buttons = new QDialogButtonBox;
    QPushButton *submitButton = buttons->addButton(BreakMemo::submitTitle, QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
    submitButton->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &HUDMemoView::submit);
    connect(buttons, &QDialogButtonBox::rejected, this, &HUDMemoView::cancel);
    layout->addWidget(buttons);

    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &HUDMemoView::cancel);
}

std::optional<QString> HUDMemoView::problem() const
{
    // isHidden reads the label's own flag, so the answer holds even while the window is not on
    // screen; isVisible would be false then.
    if (m_problem->isHidden())
        return std::nullopt;
    return m_problem->text();
}

void HUDMemoView::submit()
{
    const BreakMemo::Result checked = BreakMemo::validate(m_field->text());
    if (const auto *refused = std::get_if<BreakMemo::Problem>(&checked)) {
        m_problem->setText(BreakMemo::message(*refused));
        m_problem->show();
        // The typed memo stays in the field, so it can be corrected and submitted again.
        return;
    }
    if (m_onSubmit)
        m_onSubmit(std::get<QString>(checked));
}

void HUDMemoView::cancel()
{
    if (m_onCancel)
        m_onCancel();
}

void HUDMemoView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Set when the form is shown, so typing can start without a click first.
    m_field->setFocus();
}

} // namespace tavolet
