#pragma once

#include <QAccessibleWidget>

namespace tavolet {

class RowView;

/// How a screen reader meets a row: one list item named by the row's title, described by its kind
/// (and "완료" when done, also its checked state), selected while it is picked for the next
/// session, with the named actions to pick or unpick it, remove it, and (for whirlwind tasks)
/// edit it.
class RowAccessible final : public QAccessibleWidget
{
public:
    static inline const QString kindSprint = QStringLiteral("스프린트 업무");
    static inline const QString kindWhirlwind = QStringLiteral("회오리 업무");
    static inline const QString doneWord = QStringLiteral("완료");
    static inline const QString recommendedWord = QStringLiteral("추천");

    explicit RowAccessible(RowView *row);

    /// Makes assistive technology use this interface for every row; idempotent.
    static void install();

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    RowView *row() const;
};

} // namespace tavolet
