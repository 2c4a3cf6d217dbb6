#pragma once

#include "hud/HUDButton.h"
#include "hud/HUDContent.h"

#include <QList>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <functional>

class QHBoxLayout;
class QVBoxLayout;

namespace tavolet {

class HUDActionButton;
class HUDLabel;

/// The popover's content: a bold headline, detail lines, an optional red error line (a click
/// dismisses it) and a row of equally wide buttons. Rows that did not change are not touched.
class HUDView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int viewWidth = 300;
    static constexpr int cornerRadius = 14;
    static constexpr int rowWidth = 276; // the width minus both insets
    static constexpr int buttonSpacing = 4;
    static inline const QString dismissToolTip = QStringLiteral("눌러서 닫기");

    explicit HUDView(QWidget *parent = nullptr);
    ~HUDView() override;

    std::function<void(const HUDButton &)> onButton;
    std::function<void()> onDismissError;

    void apply(const HUDContent &content);
    /// The height the content needs, in whole points.
    int fittingHeight() const;

    HUDLabel *headline() const { return m_headline; }
    const QList<HUDLabel *> &detailLabels() const { return m_detailLabels; }
    HUDLabel *errorLabel() const { return m_errorLabel; }
    bool errorShown() const;
    const QList<HUDActionButton *> &buttons() const { return m_buttons; }
    bool buttonRowShown() const;
    /// How often the detail labels were created anew.
    int detailRebuilds() const { return m_detailRebuilds; }
    /// The pop-up of a button's children while it is open.
    QMenu *childMenu() const { return m_menu; }

    /// Gives the keyboard focus to the first enabled button; its focus ring shows when `reason`
    /// is the keyboard's (Tab).
    void focusFirstButton(Qt::FocusReason reason = Qt::TabFocusReason);
    /// What a click on the button at `index` does (tests use it like a click).
    void buttonClicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showChildren(const HUDButton &button, HUDActionButton *anchor);

    QVBoxLayout *m_stack;
    QHBoxLayout *m_headerRow;
    HUDLabel *m_headline;
    QList<HUDLabel *> m_detailLabels;
    HUDLabel *m_errorLabel;
    QWidget *m_buttonRow;
    QHBoxLayout *m_buttonLayout;
    QList<HUDButton> m_shownButtons;
    QList<HUDActionButton *> m_buttons;
    QList<HUDButton> m_menuChildren;
    QPointer<QMenu> m_menu;
    int m_detailRebuilds = 0;
};

} // namespace tavolet
