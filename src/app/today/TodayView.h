#pragma once

#include "today/TodayViewModel.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace tavolet {

class BoardView;
class BottomBar;
class Spinner;
class StateScreen;
class TimesUpBanner;

/// The body of the today window: the header, the times-up banner, the content of the model's
/// phase (loading, disabled, failed, or the board) and the bottom bar. It redraws only the parts
/// whose change signal arrived, and keeps the scroll position and the keyboard focus across
/// reloads. Return starts the session unless a text field takes it; Escape clears a field or
/// ends an edit, and closes the window only when nothing is typed or edited.
class TodayView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString title = QStringLiteral("오늘 할 일");
    static inline const QString loadingText = QStringLiteral("불러오는 중…");

    /// Which text field has the keyboard focus.
    enum class Field { none, draft, minutes, edit };

    explicit TodayView(TodayViewModel *model, QWidget *parent = nullptr);

    TodayViewModel *model() const { return m_model; }
    /// The focused field; for `draft`, `draftScrumId` names the card.
    Field focusedField(QString *draftScrumId = nullptr) const;

    QLabel *headingLabel() const { return m_heading; }
    Spinner *refreshSpinner() const { return m_spinner; }
    QToolButton *refreshButton() const { return m_refresh; }
    TimesUpBanner *timesUpBanner() const { return m_timesUp; }
    QStackedWidget *content() const { return m_content; }
    QWidget *loadingPage() const { return m_loading; }
    StateScreen *disabledScreen() const { return m_disabled; }
    StateScreen *failedScreen() const { return m_failed; }
    QScrollArea *scrollArea() const { return m_scroll; }
    BoardView *boardView() const { return m_board; }
    BottomBar *bottomBar() const { return m_bottom; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void displayPhase();
    void displayHeader();
    void displayTimesUp();
    void displayBoard();
    void applyColors();

    QPointer<TodayViewModel> m_model;
    QLabel *m_heading;
    Spinner *m_spinner;
    QToolButton *m_refresh;
    TimesUpBanner *m_timesUp;
    QStackedWidget *m_content;
    QWidget *m_loading;
    QLabel *m_loadingText;
    StateScreen *m_disabled;
    StateScreen *m_failed;
    QScrollArea *m_scroll;
    BoardView *m_board;
    QWidget *m_bottomDivider;
    BottomBar *m_bottom;
};

} // namespace tavolet
