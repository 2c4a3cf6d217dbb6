// The titled floating window of the memo prompt and the today window, and the floating panel.
#include "platform/FocusPanel.h"
#include "platform/HUDPanel.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QWindow>

using namespace tavolet;

class TestFocusPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void closingCallsOnCloseEachTime()
    {
        // Declared before the panel and captured by reference, so it outlives the panel. The
        // callback must survive its first use: one close gives 1, presenting and closing again
        // gives 2.
        int closed = 0;
        FocusPanel panel(
            u"기타 휴식"_qs, QSize(320, 150), std::nullopt, new QLabel(u"x"_qs), [&] { ++closed; });
        panel.present(false);
        QVERIFY(panel.isVisible());
        panel.close();
        QCOMPARE(closed, 1);
        QVERIFY(!panel.isVisible());
        panel.present(true);
        panel.close();
        QCOMPARE(closed, 2);
    }

    void screenReadersMeetAWindowNamedByItsTitle()
    {
        FocusPanel panel(u"오늘 할 일"_qs, QSize(320, 150), std::nullopt, new QLabel(u"x"_qs), {});
        panel.present(false);
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&panel);
        QVERIFY(window);
        QCOMPARE(window->role(), QAccessible::Window); // a frame over AT-SPI, not a filler
        QCOMPARE(window->text(QAccessible::Name), u"오늘 할 일"_qs);
        QCOMPARE(window->childCount(), 1);
    }

    void sizeIsFixedOrBoundedBelow()
    {
        // Without a minimum size the given size is both the lower and the upper limit. With one,
        // the size is just the starting size and 480 × 480 is the floor.
        FocusPanel fixed(u"a"_qs, QSize(320, 150), std::nullopt, new QLabel, {});
        QCOMPARE(fixed.minimumSize(), QSize(320, 150));
        QCOMPARE(fixed.maximumSize(), QSize(320, 150));
        FocusPanel resizable(u"b"_qs, QSize(560, 640), QSize(480, 480), new QLabel, {});
        QCOMPARE(resizable.size(), QSize(560, 640));
        QCOMPARE(resizable.minimumSize(), QSize(480, 480));
        // A widget with no maximum set reports Qt's default of 16777215, so a value above 10000
        // means unlimited.
        QVERIFY(resizable.maximumWidth() > 10000);
    }

    void presentCentresOnTheScreen()
    {
        FocusPanel panel(u"a"_qs, QSize(320, 150), std::nullopt, new QLabel, {});
        panel.present(false);
        const QRect visible = panel.screen()->availableGeometry();
        // The outer frame is compared, title bar included. QRect::center() rounds to whole pixels,
        // hence the tolerance of 2.
        const QRect outer = panel.frameGeometry();
        QVERIFY(qAbs(outer.center().x() - visible.center().x()) <= 2);
        QVERIFY(qAbs(outer.center().y() - visible.center().y()) <= 2);
    }

    void levelChangeKeepsTheWindowAndBringingForwardRestoresIt()
    {
        FocusPanel panel(u"a"_qs, QSize(320, 150), std::nullopt, new QLabel, {}, FocusPanel::Level::normal);
        QVERIFY(!(panel.windowFlags() & Qt::WindowStaysOnTopHint));
        panel.present(false);
        QVERIFY(panel.isVisible());
        // QWidget::setWindowFlags() hides a widget and may give it a new native window, so the id
        // is kept to prove that setLevel() does neither.
        const WId window = panel.windowHandle()->winId();
        panel.setWindowState(Qt::WindowMinimized);

        // The same window, still minimised: a new one would be shown iconic and be out of reach.
        panel.setLevel(FocusPanel::Level::floating);
        QVERIFY(panel.windowFlags() & Qt::WindowStaysOnTopHint);
        // The widget and its QWindow each hold a copy of the flags; if only one were changed, they
        // would disagree from here on.
        QCOMPARE(panel.windowHandle()->flags(), panel.windowFlags());
        QCOMPARE(panel.windowHandle()->winId(), window);
        QVERIFY(panel.isVisible());

        panel.bringForward(true);
        QVERIFY(!(panel.windowState() & Qt::WindowMinimized));
        QVERIFY(!(panel.windowHandle()->windowStates() & Qt::WindowMinimized));
        // Activation is reported by the platform through an event, so it may come after
        // bringForward() has returned.
        QTRY_VERIFY(panel.isActiveWindow());
    }

    void hudPanelNeverTakesFocus()
    {
        HUDPanel panel;
        // Two separate guards: the flag stops the window from accepting focus at all, the
        // attribute stops showing it from activating it.
        QVERIFY(panel.windowFlags() & Qt::WindowDoesNotAcceptFocus);
        QVERIFY(panel.testAttribute(Qt::WA_ShowWithoutActivating));
        panel.orderFront();
        QVERIFY(panel.isVisible());
        QVERIFY(HUDPanel::all().contains(&panel));
        panel.orderOut();
        QVERIFY(!panel.isVisible());
    }
};

QTEST_MAIN(TestFocusPanel)
#include "tst_FocusPanel.moc"
