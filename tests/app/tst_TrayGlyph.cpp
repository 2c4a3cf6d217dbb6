// The tray glyphs, rendered at the sizes tray hosts ask for and measured against light and dark panels.
#include "WcagContrast.h"
#include "platform/TrayGlyph.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <cmath>

using namespace tavolet;
using Shape = TrayGlyph::Shape;

// Lets test tables carry a TrayGlyph in their columns. The macro specialises a Qt template, so it
// has to stand at global scope, outside the namespace below.
Q_DECLARE_METATYPE(TrayGlyph)

namespace {

// Format_ARGB32 keeps colours unmultiplied by alpha, so a pixel's colour can be read directly even
// where it is not fully opaque.
QImage rendered(const TrayGlyph &glyph, int size)
{
    return glyph.render(size).convertToFormat(QImage::Format_ARGB32);
}

// A pixel counts as ink from about half coverage. Positions outside the image count as empty, so
// callers may ask for neighbours of border pixels, and a glyph touching the border has its outline
// there.
bool ink(const QImage &image, int x, int y)
{
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() && qAlpha(image.pixel(x, y)) >= 128;
}

} // namespace

class TestTrayGlyph : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Ten glyphs at three sizes give 30 rows. The fraction 1/96 tries a working glyph with hardly
    // any time left.
    void contrastOnBothPanels_data()
    {
        QTest::addColumn<TrayGlyph>("glyph");
        QTest::addColumn<int>("size");
        const QList<std::pair<const char *, TrayGlyph>> glyphs {
            { "loading", { Shape::loading, 1, false } },
            { "working", { Shape::working, 0.6, false } },
            { "working, almost over", { Shape::working, 1.0 / 96, false } },
            { "break", { Shape::onBreak, 1, false } },
            { "over time", { Shape::overtime, 1, false } },
            { "idle", { Shape::idle, 1, false } },
            { "off", { Shape::off, 1, false } },
            { "warning", { Shape::warning, 1, false } },
            { "working with an error", { Shape::working, 0.6, true } },
            { "over time with an error", { Shape::overtime, 1, true } },
        };
        for (const auto &[name, glyph] : glyphs)
            for (int size : { 16, 22, 24 })
                QTest::addRow("%s, %d px", name, size) << glyph << size;
    }

    // Every fully covered pixel on the glyph's outline must stand out from the panel by 3 : 1.
    void contrastOnBothPanels()
    {
        QFETCH(TrayGlyph, glyph);
        QFETCH(int, size);
        const QImage image = rendered(glyph, size);
        // Runs over both panels and so counts each covered pixel twice, which is why it is halved
        // at the end.
        int covered = 0;
        for (const QColor panel : { QColor(0xf0, 0xf0, 0xf0), QColor(0x30, 0x30, 0x30) }) {
            int outline = 0;
            // 21 : 1 is the highest ratio WCAG contrast can reach, black against white, so the
            // first outline pixel can only lower it or leave it.
            double worst = 21;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    // Softer edge pixels blend with the panel behind them, so their own colour
                    // says little about contrast.
                    if (qAlpha(pixel) < 230)
                        continue;
                    ++covered;
                    // A pixel with ink on all four sides is inside the glyph and never meets the
                    // panel, so its colour is not measured.
                    if (ink(image, x - 1, y) && ink(image, x + 1, y) && ink(image, x, y - 1)
                        && ink(image, x, y + 1))
                        continue;
                    ++outline;
                    worst = std::min(worst, WcagContrast::ratio(QColor::fromRgb(pixel), panel));
                }
            // Also keeps the contrast check from passing on its starting value when no pixel was
            // measured.
            QVERIFY2(outline >= 8, "the glyph has an outline of fully covered pixels");
            QVERIFY2(
                worst >= 3.0, qPrintable(u"%1 : 1 against %2"_qs.arg(worst, 0, 'f', 2).arg(panel.name())));
        }
        // In whole pixels this asks for 16 at size 16, 30 at size 22 and 36 at size 24.
        QVERIFY2(covered / 2 >= size * size / 16, "at least a sixteenth of the square is covered");
    }

    // The last row compares a glyph with itself plus the error mark, so the mark alone must change
    // enough of the shape.
    void statesDifferInShape_data()
    {
        QTest::addColumn<TrayGlyph>("a");
        QTest::addColumn<TrayGlyph>("b");
        QTest::addRow("break and over time") << TrayGlyph { Shape::onBreak } << TrayGlyph { Shape::overtime };
        QTest::addRow("idle and off") << TrayGlyph { Shape::idle } << TrayGlyph { Shape::off };
        QTest::addRow("loading and off") << TrayGlyph { Shape::loading } << TrayGlyph { Shape::off };
        QTest::addRow("break and idle") << TrayGlyph { Shape::onBreak } << TrayGlyph { Shape::idle };
        QTest::addRow("error mark") << TrayGlyph { Shape::idle } << TrayGlyph { Shape::idle, 1, true };
    }

    // Told apart without colour: the covered pixels differ in a good share of the glyph.
    void statesDifferInShape()
    {
        QFETCH(TrayGlyph, a);
        QFETCH(TrayGlyph, b);
        for (int size : { 16, 22, 24 }) {
            const QImage first = rendered(a, size);
            const QImage second = rendered(b, size);
            int differing = 0;
            int either = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    // Only coverage is compared, so two glyphs that differ in colour alone count
                    // as equal.
                    differing += ink(first, x, y) != ink(second, x, y);
                    either += ink(first, x, y) || ink(second, x, y);
                }
            // At least an eighth of the pixels inked in either drawing must differ: if 80 are
            // inked in one or the other, 10 have to.
            QVERIFY2(differing * 8 >= either,
                qPrintable(u"%1 px: %2 of %3"_qs.arg(size).arg(differing).arg(either)));
        }
    }

    // Hosts that take icons by name find only the glyphs written up front: every glyph `from` can
    // give is among them, and a name stands for one drawing only (a host caches icons by name).
    void everyGlyphHasItsOwnName()
    {
        const QList<TrayGlyph> all = TrayGlyph::all();
        QHash<QString, QImage> drawn;
        for (const TrayGlyph &glyph : all) {
            const QImage image = glyph.render(22);
            // A name met a second time fails at once, even if both drawings are the same.
            const auto seen = drawn.constFind(glyph.iconName());
            QVERIFY2(seen == drawn.constEnd(), qPrintable(glyph.iconName()));
            drawn.insert(glyph.iconName(), image);
        }
        using State = RingDisplay::State;
        // Six states, 1001 fractions and two flags give 24,024 glyphs, so whatever fraction `from`
        // settles on must be one that all() also lists.
        for (const State state : { State::working, State::onBreak, State::overtime, State::idle,
                 State::disabled, State::signedOut })
            for (int step = 0; step <= 1000; ++step)
                for (const bool warning : { false, true })
                    for (const bool error : { false, true }) {
                        const TrayGlyph glyph = TrayGlyph::from({ state, step / 1000.0, {} }, warning, error);
                        QVERIFY2(all.contains(glyph), qPrintable(glyph.iconName()));
                        // Comparing pixels goes further than the lookup above, which trusts the
                        // glyph's own equality: the icon found by name must look the same as this
                        // glyph drawn directly.
                        QCOMPARE(drawn.value(glyph.iconName()), glyph.render(22));
                    }
    }

    // For review: with TAVOLET_SHOTS_DIR set, every glyph at every size on both panels, in one sheet.
    void sheet()
    {
        const QString folder = qEnvironmentVariable("TAVOLET_SHOTS_DIR");
        if (folder.isEmpty())
            QSKIP("TAVOLET_SHOTS_DIR is not set");
        const QList<TrayGlyph> glyphs { { Shape::loading }, { Shape::working, 0.7 }, { Shape::working, 0.2 },
            { Shape::onBreak }, { Shape::overtime }, { Shape::idle }, { Shape::off }, { Shape::warning },
            { Shape::working, 0.7, true }, { Shape::off, 1, true } };
        const QList<int> sizes { 16, 22, 24 };
        const int cell = 32;
        // Ten columns and two bands of three rows, at 32 pixels a cell, make 320 by 192 pixels.
        QImage sheet(cell * int(glyphs.size()), cell * int(sizes.size()) * 2, QImage::Format_ARGB32);
        QPainter p(&sheet);
        for (int panel = 0; panel < 2; ++panel) {
            // The 3 here and in the drawing position below is the number of sizes, so adding a
            // size means changing both. The dark band starts at 96. The offset of 4 keeps the
            // largest glyph, 24 pixels, inside its cell.
            p.fillRect(0, panel * cell * 3, sheet.width(), cell * 3,
                panel ? QColor(0x30, 0x30, 0x30) : QColor(0xf0, 0xf0, 0xf0));
            for (int row = 0; row < sizes.size(); ++row)
                for (int column = 0; column < glyphs.size(); ++column)
                    p.drawImage(
                        column * cell + 4, (panel * 3 + row) * cell + 4, glyphs[column].render(sizes[row]));
        }
        // The painter has to let go of the image before it is scaled and saved.
        p.end();
        // Fast scaling by three repeats pixels without smoothing, so each one stays visible.
        // Saving does not create the folder, so a missing one fails the test.
        QVERIFY(sheet.scaled(sheet.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                    .save(folder + u"/tray-glyphs.png"_qs));
    }

    void fromRingState_data()
    {
        QTest::addColumn<RingDisplay::State>("state");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<bool>("errorLine");
        QTest::addColumn<TrayGlyph>("glyph");
        QTest::addRow("working") << RingDisplay::State::working << false << false
                                 << TrayGlyph { Shape::working, 0.5 };
        QTest::addRow("off with an error")
            << RingDisplay::State::disabled << false << true << TrayGlyph { Shape::off, 1, true };
        // The warning flag wins over the disabled state and also suppresses the error mark, which
        // the expected glyph leaves unset.
        QTest::addRow("tool missing")
            << RingDisplay::State::disabled << true << true << TrayGlyph { Shape::warning };
        // Being signed out gives the warning shape even with the warning flag off.
        QTest::addRow("signed out") << RingDisplay::State::signedOut << false << false
                                    << TrayGlyph { Shape::warning };
    }

    void fromRingState()
    {
        QFETCH(RingDisplay::State, state);
        QFETCH(bool, warning);
        QFETCH(bool, errorLine);
        QFETCH(TrayGlyph, glyph);
        const TrayGlyph made = TrayGlyph::from(RingDisplay { state, 0.5, {} }, warning, errorLine);
        QCOMPARE(made.shape, glyph.shape);
        QCOMPARE(made.errorMark, glyph.errorMark);
        // Each row passes in 0.5, but only the working row expects a particular fraction; the
        // other expected glyphs leave it at its default.
        if (glyph.shape == Shape::working)
            QCOMPARE(made.fraction, glyph.fraction);
    }
};

QTEST_MAIN(TestTrayGlyph)
#include "tst_TrayGlyph.moc"
