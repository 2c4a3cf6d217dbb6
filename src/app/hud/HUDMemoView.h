#pragma once

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavolet {

/// The memo prompt of an "other" break: the prompt text, one text field, a problem line when the
/// memo was refused, and "취소" (also Escape) and "휴식 시작" (also Return).
class HUDMemoView final : public QWidget
{
    Q_OBJECT

public:
    HUDMemoView(std::function<void(const QString &memo)> onSubmit, std::function<void()> onCancel,
        QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    std::optional<QString> problem() const;
    /// Checks the memo: a valid one goes to `onSubmit` trimmed; otherwise the problem shows.
    void submit();
    void cancel();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::function<void(const QString &)> m_onSubmit;
    std::function<void()> m_onCancel;
    QLineEdit *m_field;
    QLabel *m_problem;
};

} // namespace tavolet
