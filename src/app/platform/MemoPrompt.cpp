/*
 * Builds a dialog on the stack, runs it until it is closed, and turns the result into the field's
 * text or nothing.
 */
#include "platform/MemoPrompt.h"

#include "focus/BreakMemo.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavolet::MemoPrompt {

std::optional<QString> ask()
{
    QDialog dialog;
    dialog.setWindowTitle(BreakMemo::promptTitle);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    // The widgets below are made without a parent; adding them to this layout gives them to the
    // dialog, which deletes them when `ask` returns.
    auto *layout = new QVBoxLayout(&dialog);
    auto *title = new QLabel(BreakMemo::promptTitle);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *message = new QLabel(BreakMemo::promptMessage);
    message->setWordWrap(true);
    auto *field = new QLineEdit;
    field->setPlaceholderText(BreakMemo::placeholder);
    field->setFixedSize(280, 24);
    auto *buttons = new QDialogButtonBox;
    QPushButton *submit = buttons->addButton(BreakMemo::submitTitle, QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
    // Enter in the field presses this button.
    submit->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(title);
    layout->addWidget(message);
    layout->addWidget(field);
    layout->addWidget(buttons);
    field->setFocus();
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    // Escape and the window's close button also end as rejected. An accepted empty field gives an
    // empty string, not `nullopt`.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return field->text();
}

} // namespace tavolet::MemoPrompt
