/*
 * Runs one to-do row in which the check box, action buttons and editor are child widgets, while
 * the chips, identifier and title are painted by hand. The item and its state enter through the
 * constructor and display(), which bring the children, the height and the cursor in line with
 * them. User input goes the other way, to the view model, and the item shown changes only when
 * display() brings the outcome back. Painting stores the label and chip rectangles that the
 * tooltips test later. Hover, keyboard focus and state together decide whether the right edge
 * holds the action buttons, the focus chip or nothing.
 */
#include "today/RowView.h"

#include "common/SpokenText.h"
#include "today/Chip.h"
#include "today/TodayStyle.h"
#include "today/TodayTextField.h"
#include "today/TodayViewModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolTip>

namespace tavolet {

namespace {

constexpr int padding = 8;
constexpr int gap = 8;
constexpr int labelGap = 6;
constexpr int rowHeight = 32;
constexpr int editorHeight = 36;

QPushButton *smallButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setFlat(true);
    button->setStyleSheet(TodayStyle::flatButtonStyleSheet);
    button->setFont(TodayStyle::font(12));
    // A child without a cursor of its own would take over the row's pointing hand, so the button
    // sets the arrow.
    button->setCursor(Qt::ArrowCursor);
    // Reachable by Tab, but a click leaves the keyboard focus where it is.
    button->setFocusPolicy(Qt::TabFocus);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

QFont identifierFont(bool done)
{
    QFont font = TodayStyle::font(12, QFont::Medium);
    font.setStyleHint(QFont::Monospace);
    // Replaces only the family picked by TodayStyle::font(); the size and weight set above stay.
    font.setFamilies({ QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace") });
    font.setStrikeOut(done);
    return font;
}

QFont titleFont(bool done)
{
    QFont font = TodayStyle::font(13);
    font.setStrikeOut(done);
    return font;
}

} // namespace

RowView::RowView(
    TodayViewModel *model, const QString &scrumId, const BoardRow &row, const State &state, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_scrumId(scrumId)
    , m_row(row)
    , m_state(state)
{
    // Enter and leave events arrive without this attribute, and setHovering() asks for the repaint
    // itself.
    setAttribute(Qt::WA_Hover, false);
    setMouseTracking(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A tab stop, not a click target: a click picks the row without taking the focus from a field.
    setFocusPolicy(Qt::TabFocus);
    m_check = new QCheckBox(this);
    m_check->setFocusPolicy(Qt::TabFocus);
    // Uses clicked, which setChecked() does not emit, so putting the box back here or in
    // applyCheck() cannot send another request.
    connect(m_check, &QCheckBox::clicked, this, [this] {
        // The box shows the item as read; only the answer of the service changes it.
        m_check->setChecked(m_row.done);
        withCardAndRow(
            [this](const BoardCard &card, const BoardRow &row) { m_model->toggleDone(card, row); });
    });
    applyCheck();
    // A row created in the editing state gets its editor here, but unlike display() this does not
    // move the focus to the field.
    if (m_state.editing)
        ensureEditor();
    applyCursor();
    // ensureEditor() placed the editor against the earlier height; the resize event from this call
    // lays it out again at the final one.
    setFixedHeight(m_state.editing ? editorHeight : rowHeight);
}

TodayTextField *RowView::editorField() const
{
    // isVisible() also depends on the ancestors, so this is null while the window is hidden, even
    // if the row is being edited.
    return m_editor && m_editor->isVisible() ? m_editorField : nullptr;
}

void RowView::display(const BoardRow &row, const State &state)
{
    if (row == m_row && state == m_state)
        return;
    // Both differences have to be taken before m_row and m_state are overwritten below.
    const bool kindChanged = row.kind != m_row.kind;
    const bool editingChanged = state.editing != m_state.editing;
    m_row = row;
    m_state = state;
    // The set of buttons depends on the kind: two for a whirlwind row, one otherwise. A change
    // drops the old set, and applyTrailing() builds the right one when it is needed.
    if (kindChanged && m_actions) {
        delete m_actions;
        m_actions = nullptr;
    }
    applyCheck();
    if (editingChanged) {
        if (m_state.editing) {
            ensureEditor();
            m_editor->show();
            m_editorField->setFocus(Qt::OtherFocusReason);
        } else if (m_editor) {
            // Read before hiding, because hiding a focused widget makes Qt move the focus
            // elsewhere. The check box then takes it, so the keyboard stays on this row.
            const bool hadFocus = m_editor->isAncestorOf(QApplication::focusWidget());
            m_editor->hide();
            if (hadFocus)
                m_check->setFocus(Qt::OtherFocusReason);
        }
        setFixedHeight(m_state.editing ? editorHeight : rowHeight);
    }
    if (m_editor) {
        m_editorField->setEnabled(!m_state.busy);
        m_saveButton->setEnabled(!m_state.busy);
    }
    // Has to come before layoutChildren(), since it may create the buttons that still need a
    // position.
    applyTrailing();
    applyCursor();
    layoutChildren();
    update();
}

void RowView::showEditingText(const QString &text)
{
    // Does nothing until the editor exists; ensureEditor() takes its first text from the model
    // itself.
    if (m_editorField)
        m_editorField->showText(text);
}

void RowView::applyCheck()
{
    m_check->setChecked(m_row.done);
    m_check->setEnabled(!m_state.busy);
    m_check->setToolTip(m_row.done ? QStringLiteral("완료 취소") : QStringLiteral("완료"));
    m_check->setAccessibleName(SpokenText::of(m_row.title) + QStringLiteral(" 완료"));
}

// Builds the buttons on first need and afterwards only shows or hides them. A new set has no
// position yet, so callers go on to layoutChildren().
void RowView::applyTrailing()
{
    if (showsActions()) {
        ensureActions();
        m_actions->show();
    } else if (m_actions) {
        m_actions->hide();
    }
}

void RowView::applyCursor()
{
    // The hand appears just where a click would pick the row, by the same clickSelects() test that
    // toggleSelection() makes.
    if (m_hovering && clickSelects())
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void RowView::ensureActions()
{
    if (m_actions)
        return;
    m_actions = new QWidget(this);
    auto *layout = new QHBoxLayout(m_actions);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    if (m_row.kind == BoardKind::whirlwind) {
        auto *edit = smallButton(QStringLiteral("수정"), m_actions);
        connect(edit, &QPushButton::clicked, this, &RowView::beginEditing);
        auto *remove = smallButton(QStringLiteral("삭제"), m_actions);
        QPalette palette = remove->palette();
        // The local palette hides the method of the same name, hence this->palette() for the row's
        // own colours.
        palette.setColor(QPalette::ButtonText, TodayStyle::errorInk(this->palette()));
        remove->setPalette(palette);
        connect(remove, &QPushButton::clicked, this, &RowView::remove);
        layout->addWidget(edit);
        layout->addWidget(remove);
    } else {
        auto *remove = smallButton(QStringLiteral("오늘에서 빼기"), m_actions);
        remove->setToolTip(QStringLiteral("오늘 할 일에서만 빼요. 이슈는 스프린트에 그대로 남아요."));
        connect(remove, &QPushButton::clicked, this, &RowView::remove);
        layout->addWidget(remove);
    }
    // Made after the rest of the window: moved into place, right after the check box.
    QWidget *previous = m_check;
    // findChildren() returns the buttons in creation order, so a whirlwind row chains check box,
    // "수정", "삭제".
    for (QPushButton *button : m_actions->findChildren<QPushButton *>()) {
        setTabOrder(previous, button);
        previous = button;
    }
    m_actions->adjustSize();
    // Hidden explicitly, so that showing the row does not reveal the buttons; applyTrailing()
    // decides that.
    m_actions->hide();
}

void RowView::ensureEditor()
{
    // An existing editor is reused as it is; new text reaches it through showEditingText().
    if (m_editor)
        return;
    m_editor = new QWidget(this);
    auto *layout = new QHBoxLayout(m_editor);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_editorField = new TodayTextField(QStringLiteral("회오리 업무 문구"), m_editor);
    m_editorField->setFont(TodayStyle::font(13));
    if (m_model && m_model->editing())
        m_editorField->setText(m_model->editing()->text);
    // textEdited reports the user's typing and not setText(), so text set by the program is not
    // echoed to the model.
    connect(m_editorField, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_model)
            m_model->setEditingText(text);
    });
    m_editorField->onSubmit = [this] {
        if (m_model)
            m_model->saveEditingAfterComposition();
    };
    // Escape only clears the editing in the model. The editor stays until display() arrives with
    // editing off, and the cancel button works the same way.
    m_editorField->onEscape = [this] {
        if (m_model)
            m_model->setEditing(std::nullopt);
        return true;
    };
    m_saveButton = new QPushButton(QStringLiteral("저장"), m_editor);
    connect(m_saveButton, &QPushButton::clicked, this, [this] {
        // The button has the field commit its composition before the save, so this order matters.
        m_editorField->commitComposition();
        if (m_model)
            m_model->saveEditingAfterComposition();
    });
    auto *cancel = new QPushButton(QStringLiteral("취소"), m_editor);
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->setEditing(std::nullopt);
    });
    layout->addWidget(m_editorField, 1);
    layout->addWidget(m_saveButton);
    layout->addWidget(cancel);
    // Each call places the second widget right after the first, giving check box, field, save,
    // cancel.
    setTabOrder(m_check, m_editorField);
    setTabOrder(m_editorField, m_saveButton);
    setTabOrder(m_saveButton, cancel);
    // The constructor path never reaches the matching lines in display(), so a row that starts out
    // busy is disabled here.
    m_editorField->setEnabled(!m_state.busy);
    m_saveButton->setEnabled(!m_state.busy);
    layoutChildren();
}

// Looks the item up again by scrum and item id, because m_row is a copy and the board may have
// moved on since the last display(). The intent thus receives the board's own card and row.
template <typename Intent> void RowView::withCardAndRow(Intent intent)
{
    if (!m_model)
        return;
    for (const BoardCard &card : m_model->board().cards) {
        if (card.scrumId != m_scrumId)
            continue;
        // Null when the item has left the card; the intent is then dropped silently.
        if (const BoardRow *row = card.row(m_row.itemId))
            intent(card, *row);
        // Only the first card with this id is searched, whether or not the item was found.
        return;
    }
}

void RowView::toggleSelection()
{
    // The check sits here rather than in the callers, so a mouse click and the Space key obey the
    // same rule.
    if (m_model && clickSelects())
        m_model->toggleSelection(ref());
}

void RowView::remove()
{
    withCardAndRow([this](const BoardCard &card, const BoardRow &row) { m_model->remove(card, row); });
}

void RowView::beginEditing()
{
    withCardAndRow([this](const BoardCard &card, const BoardRow &row) { m_model->beginEditing(card, row); });
}

QString RowView::removeActionName() const
{
    return m_row.kind == BoardKind::whirlwind ? deleteActionName : removeFromTodayActionName;
}

EditAction RowView::editAction()
{
    // The flag is true only for a whirlwind row that is not being edited yet. The callback
    // captures this, so it must not be called after the row is gone.
    return { m_row.kind == BoardKind::whirlwind && !m_state.editing, [this] { beginEditing(); } };
}

// Width kept free at the right edge. Visible buttons win over the focus chip, in the same order as
// paintEvent() draws them, and 0 tells it to drop the gap as well.
int RowView::trailingWidth() const
{
    if (showsActions() && m_actions)
        return m_actions->sizeHint().width();
    if (m_state.selected)
        return Chip::sizeFor(Chip::focus(palette()).text).width();
    return 0;
}

QSize RowView::sizeHint() const
{
    return { 360, m_state.editing ? editorHeight : rowHeight };
}

QSize RowView::minimumSizeHint() const
{
    return { 200, m_state.editing ? editorHeight : rowHeight };
}

// Places the check box, then the editor after the space of the painted chip, and the buttons
// against the right edge. The chip position is worked out again in paintEvent(), so both formulas
// must change together.
void RowView::layoutChildren()
{
    const QSize check = m_check->sizeHint();
    m_check->setGeometry(padding, (height() - check.height()) / 2, check.width(), check.height());
    // QRect::right() is the last pixel inside, hence the + 1. A box 16 wide at x = 8 has right()
    // 23, so the chip starts at 23 + 1 + 8 = 32.
    const int chipLeft = m_check->geometry().right() + 1 + gap;
    const int chipWidth = Chip::sizeFor(Chip::kind(m_row.kind, palette()).text).width();
    if (m_editor && m_state.editing) {
        const int left = chipLeft + chipWidth + gap;
        // At the editing height of 36 the editor gets at most 32, leaving 2 pixels above and
        // below.
        const int editorH = std::min(height() - 4, m_editor->sizeHint().height());
        // A very narrow row would give a negative width, which is held at 0.
        m_editor->setGeometry(left, (height() - editorH) / 2, std::max(0, width() - padding - left), editorH);
    }
    if (m_actions) {
        const QSize size = m_actions->sizeHint();
        m_actions->setGeometry(
            width() - padding - size.width(), (height() - size.height()) / 2, size.width(), size.height());
    }
}

bool RowView::event(QEvent *event)
{
    // The label and chip are painted, not widgets, so their help texts are chosen here by
    // position. While editing both rectangles are empty and no text shows.
    if (event->type() == QEvent::ToolTip) {
        const QPoint position = static_cast<QHelpEvent *>(event)->pos();
        auto *help = static_cast<QHelpEvent *>(event);
        if (m_recommendedRect.contains(position)) {
            QToolTip::showText(
                help->globalPos(), QStringLiteral("다음에 할 일로 추천해요"), this, m_recommendedRect);
        } else if (m_labelRect.contains(position)) {
            // Shows the full title, even where the painted one is elided or leaves out the
            // identifier.
            QToolTip::showText(help->globalPos(), m_row.title, this, m_labelRect);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

void RowView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &pal = palette();
    const QRectF background = QRectF(rect()).adjusted(2, 1, -2, -1);
    QColor fill;
    // Selection wins over hover. With neither, fill stays an invalid colour and no background is
    // drawn.
    if (m_state.selected)
        fill = TodayStyle::withOpacity(TodayStyle::accent(pal), 0.08);
    else if (m_hovering && m_state.selectable)
        fill = TodayStyle::hoverFill(pal);
    if (fill.isValid()) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(background, 6, 6);
        painter.fillPath(shape, fill);
    }
    if (hasFocus()) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(TodayStyle::accent(pal), 2));
        painter.setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on the path, so moving the path in by 1 keeps the ring
        // within the background shape.
        painter.drawRoundedRect(background.adjusted(1, 1, -1, -1), 6, 6);
        painter.restore();
    }

    const int chipLeft = m_check->geometry().right() + 1 + gap;
    const Chip::Look kindLook = Chip::kind(m_row.kind, pal);
    const QSize chipSize = Chip::sizeFor(kindLook.text);
    const QRectF kindRect
        = Chip::paint(painter, kindLook, QPointF(chipLeft, (height() - chipSize.height()) / 2.0));
    // Cleared before the early return, so an editing row keeps no rectangles from its last normal
    // paint.
    m_labelRect = {};
    m_recommendedRect = {};
    if (m_state.editing)
        return;

    const QColor muted = TodayStyle::mutedText(pal);
    const int trailing = trailingWidth();
    // At width 360 with nothing trailing this is 360 - 8 = 352; with 60 pixels of buttons it is
    // 360 - 8 - (60 + 8) = 284.
    const int right = width() - padding - (trailing > 0 ? trailing + gap : 0);
    // A QRectF's right() is the true edge, so no + 1 is needed here.
    int x = int(kindRect.right()) + gap;
    const int labelLeft = x;
    if (m_row.issueIdentifier) {
        const QFont font = identifierFont(m_row.done);
        painter.setFont(font);
        painter.setPen(muted);
        const int advance = QFontMetrics(font).horizontalAdvance(*m_row.issueIdentifier);
        painter.drawText(
            QRect(x, 0, advance + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, *m_row.issueIdentifier);
        x += advance + labelGap;
    }
    const QSize recommendedSize = m_state.recommended ? Chip::sizeFor(Chip::recommended(pal).text) : QSize();
    // Room for the recommended chip is taken off before the title is cut. With right 352, x 120
    // and a chip 30 wide, the title gets 352 - 120 - 36 = 196.
    const int titleRoom
        = std::max(0, right - x - (m_state.recommended ? recommendedSize.width() + labelGap : 0));
    const QFont font = titleFont(m_row.done);
    const QFontMetrics metrics(font);
    // Beside the identifier the title's own copy of it would only repeat it: show the body.
    const QString full = m_row.issueIdentifier ? m_row.body : m_row.title;
    const QString title = metrics.elidedText(full, Qt::ElideRight, titleRoom);
    // Measured on the shortened text, so the chip follows directly after what is really drawn.
    const int titleWidth = metrics.horizontalAdvance(title);
    painter.setFont(font);
    painter.setPen(m_row.done ? muted : pal.color(QPalette::WindowText));
    painter.drawText(QRect(x, 0, titleWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, title);
    x += titleWidth;
    m_labelRect = QRect(labelLeft, 0, x - labelLeft, height());
    if (m_state.recommended) {
        x += labelGap;
        m_recommendedRect = Chip::paint(
            painter, Chip::recommended(pal), QPointF(x, (height() - recommendedSize.height()) / 2.0))
                                .toAlignedRect();
    }
    if (!showsActions() && m_state.selected) {
        const Chip::Look focus = Chip::focus(pal);
        const QSize size = Chip::sizeFor(focus.text);
        Chip::paint(
            painter, focus, QPointF(width() - padding - size.width(), (height() - size.height()) / 2.0));
    }
}

void RowView::resizeEvent(QResizeEvent *)
{
    layoutChildren();
}

void RowView::setHovering(bool hovering)
{
    // Stands before the early return, so a pending press is dropped even if the hover was already
    // off.
    if (!hovering)
        m_pressed = false;
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    applyTrailing();
    applyCursor();
    layoutChildren();
    update();
}

// Works like setHovering() but leaves the cursor alone, since that depends on the pointer.
void RowView::setKeyboardWithin(bool within)
{
    if (within == m_keyboardWithin)
        return;
    m_keyboardWithin = within;
    applyTrailing();
    layoutChildren();
    update();
}

QList<QWidget *> RowView::tabStops() const
{
    QList<QWidget *> stops { m_check };
    // Direct children only, so widgets inside the field are not listed. Their creation order
    // matches the tab order set in ensureEditor(). An editor or buttons already made are listed
    // even while hidden.
    if (m_editor)
        stops.append(m_editor->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    if (m_actions)
        for (QPushButton *button : m_actions->findChildren<QPushButton *>())
            stops.append(button);
    stops.removeIf([](QWidget *widget) { return widget->focusPolicy() == Qt::NoFocus; });
    return stops;
}

void RowView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        toggleSelection();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event); // Return goes on to the window, which starts
}

void RowView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void RowView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void RowView::enterEvent(QEnterEvent *)
{
    setHovering(true);
}

void RowView::leaveEvent(QEvent *)
{
    setHovering(false);
}

void RowView::mousePressEvent(QMouseEvent *event)
{
    // Pressing another button while the left one is held clears the flag, so that gesture no
    // longer counts as a click.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void RowView::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs the left button pressed and released with the pointer still inside the row;
    // dragging out cancels it.
    const bool click
        = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        toggleSelection();
}

void RowView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange && m_actions) {
        // The "삭제" ink follows the appearance: make the buttons again when next shown.
        delete m_actions;
        m_actions = nullptr;
        // Rebuilds at once if the row is showing its actions now, otherwise leaves that to the
        // next hover or focus.
        applyTrailing();
        layoutChildren();
    }
    QWidget::changeEvent(event);
}

} // namespace tavolet
