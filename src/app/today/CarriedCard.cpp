/*
 * Shows a titled card with one line for each carried text: a whirlwind chip, the text, a focus
 * chip and a button to drop it. A press on that button only informs the model; the lines change
 * when display() is next called with a different list.
 */
#include "today/CarriedCard.h"

#include "menu/FocusActions.h"
#include "today/Chip.h"
#include "today/ElidedLabel.h"
#include "today/TodayStyle.h"
#include "today/TodayViewModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tavolet {

CarriedCard::CarriedCard(TodayViewModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(6);
    auto *title = new QLabel(FocusActions::changeWorkTitle, this);
    title->setFont(TodayStyle::font(13, QFont::DemiBold));
    layout->addWidget(title);
    m_lines = new QVBoxLayout;
    m_lines->setSpacing(4);
    layout->addLayout(m_lines);
}

void CarriedCard::display(const QStringList &texts)
{
    if (texts == m_texts && m_lines->count() == texts.size())
        return;
    m_texts = texts;
    // A handful of lines at most: they are made again whenever the list changes.
    while (QLayoutItem *item = m_lines->takeAt(0)) {
        // takeAt() gives up the layout item but does not delete the widget it refers to, so the
        // line needs its own removal.
        if (QWidget *line = item->widget()) {
            line->hide();
            // Deferred, because the rebuild may be the result of a click on a button inside this
            // very line.
            line->deleteLater();
        }
        delete item;
    }
    const QPalette &pal = palette();
    for (qsizetype index = 0; index < texts.size(); ++index) {
        auto *line = new QWidget(this);
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(new Chip(Chip::kind(BoardKind::whirlwind, pal), line));
        auto *text = new ElidedLabel(texts.at(index), line);
        text->setFont(TodayStyle::font(13));
        text->setToolTip(texts.at(index));
        row->addWidget(text, 1);
        row->addWidget(new Chip(Chip::focus(pal), line));
        auto *drop = new QPushButton(QStringLiteral("빼기"), line);
        drop->setFlat(true);
        drop->setStyleSheet(TodayStyle::flatButtonStyleSheet);
        QPalette ink = drop->palette();
        ink.setColor(QPalette::ButtonText, TodayStyle::errorInk(pal));
        drop->setPalette(ink);
        // The captured index stays right because every change of the list rebuilds all lines. With
        // A, B and C, dropping B sends 1; once A and C are shown, C's new button sends 1, not its
        // former 2.
        connect(drop, &QPushButton::clicked, this, [this, index] {
            if (m_model)
                m_model->dropCarriedText(index);
        });
        row->addWidget(drop);
        m_lines->addWidget(line);
    }
}

void CarriedCard::paintEvent(QPaintEvent *)
{
    TodayStyle::paintCard(this);
}

} // namespace tavolet
