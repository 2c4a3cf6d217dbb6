#pragma once

#include "today/TodayViewModel.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace tavolet {

class CardView;
class CarriedCard;

/// The scrolling column of the ready window: the autofill and session banners, one card per
/// scrum, the carried texts and the menu that creates a missing scrum. Cards are kept by scrum
/// id across reloads, so a reload that changes one row touches one row.
class BoardView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString sessionBannerText
        = QStringLiteral("이미 진행 중인 집중 세션이 있어요. 체크와 편집은 그대로 할 수 있어요.");
    static inline const QString noCardsText
        = QStringLiteral("오늘 스크럼이 없어요. 아래에서 프로젝트를 골라 오늘 스크럼을 만들어 주세요.");

    explicit BoardView(TodayViewModel *model, QWidget *parent = nullptr);

    /// Shows the board and the model state drawn on it; parts equal to what is shown stay.
    void display();
    /// Shows only the autofill banner.
    void displayAutofillBanner();
    /// Shows only the project menu's state.
    void displayProjectMenu();

    CardView *cardView(const QString &scrumId) const { return m_cardsById.value(scrumId); }
    const QList<CardView *> &cardViews() const { return m_cards; }
    QWidget *autofillBanner() const { return m_autofill; }
    QLabel *autofillLabel() const { return m_autofillText; }
    QToolButton *autofillCloseButton() const { return m_autofillClose; }
    QWidget *sessionBanner() const { return m_session; }
    QLabel *noCardsLabel() const { return m_noCards; }
    CarriedCard *carriedCard() const { return m_carried; }
    QToolButton *projectMenuButton() const { return m_projects; }

protected:
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    /// Once the layout has settled, gives the hover state to the row now under the pointer.
    void followPointerSoon();
    void followPointer();

    QWidget *makeBanner(QLabel **text, QLabel **symbol);
    void fillProjectMenu();
    void orderTabs();
    void applyColors();

    QPointer<TodayViewModel> m_model;
    QWidget *m_autofill;
    QLabel *m_autofillSymbol;
    QLabel *m_autofillText;
    QToolButton *m_autofillClose;
    QWidget *m_session;
    QLabel *m_sessionSymbol;
    QLabel *m_noCards;
    QVBoxLayout *m_cardsLayout;
    CarriedCard *m_carried;
    QToolButton *m_projects;
    QList<CardView *> m_cards;
    QHash<QString, CardView *> m_cardsById;
    bool m_followPending = false;
};

} // namespace tavolet
