#include "NumEdit.h"

#include "NumberText.h"
#include "platform/text/FormatSettings.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>

#include <algorithm>
#include <optional>

namespace {

// The alignments the box offers: horizontal, and only these three.
constexpr Qt::Alignment kHorizontalAlignments = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter;

// Characters as the platform's character message carries them.
constexpr char16_t kCtrlC = 3;
constexpr char16_t kBackspace = 8;
constexpr char16_t kEnter = 13;
constexpr char16_t kCtrlV = 22;
constexpr char16_t kCtrlX = 24;
constexpr char16_t kEscape = 27;
constexpr char16_t kCtrlBackspace = 127;

// QLineEdit keeps its text this many pixels inside the contents rectangle.
constexpr int kEditHorizontalMargin = 2;

// The character a key press types: printable text, Backspace, Enter, Esc and
// the control codes of Ctrl+letter. Keys that type nothing (caret moves,
// Delete, function keys, Alt combinations) give none and are left to the edit.
std::optional<QChar> typedCharacter(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    const bool control = modifiers & Qt::ControlModifier;
    switch (event.key()) {
    case Qt::Key_Backspace:
        return QChar(control ? kCtrlBackspace : kBackspace);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(kEnter);
    case Qt::Key_Escape:
        return QChar(kEscape);
    default:
        break;
    }
    if (control) {
        if (event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z)
            return QChar(static_cast<char16_t>(event.key() - Qt::Key_A + 1));
        return std::nullopt;
    }
    const QString text = event.text();
    if (text.isEmpty() || !text.front().isPrint())
        return std::nullopt;
    // A character outside the basic plane is never a number's.
    return text.size() == 1 ? text.front() : QChar(QChar::ReplacementCharacter);
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QChar decimalSeparator()
{
    return ui::FormatSettings::process().decimalSeparator;
}

// A focus change between windows or to a popup menu is not a change of the
// control the user works in: entry and exit steps wait for a real one.
bool movesBetweenWindows(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

// The box takes no more characters than fit its width (an edit without
// automatic horizontal scrolling).
class WidthLimit : public QValidator {
public:
    WidthLimit(std::function<bool(const QString&)> fits, QObject* parent)
        : QValidator(parent), fits_(std::move(fits)) {}

    State validate(QString& input, int&) const override
    {
        return fits_(input) ? Acceptable : Invalid;
    }

private:
    std::function<bool(const QString&)> fits_;
};

} // namespace

TNumEdit::TNumEdit(QWidget* parent)
    : QLineEdit(parent), FBeep([] { QApplication::beep(); })
{
    QLineEdit::setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new WidthLimit([this](const QString& text) { return FitsWidth(text); }, this));
}

Qt::Alignment TNumEdit::Alignment() const
{
    return alignment() & kHorizontalAlignments;
}

void TNumEdit::SetAlignment(Qt::Alignment alignment)
{
    const Qt::Alignment horizontal = alignment & kHorizontalAlignments;
    if (horizontal == Alignment())
        return;
    QLineEdit::setAlignment(horizontal | Qt::AlignVCenter);
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::SetDecimals(uchar decimals)
{
    const double value = Value();  // read with the old count, written with the new
    FDecimals = decimals;
    ShowFixedForm(value);
}

void TNumEdit::SetShowSeparator(bool show)
{
    if (show == FShowSeparator)
        return;
    FShowSeparator = show;
    update();
}

double TNumEdit::Value() const
{
    return TextToValue(text());
}

void TNumEdit::SetValue(double value)
{
    ShowFixedForm(value);
}

void TNumEdit::ShowFixedForm(double value)
{
    setText(controls::fixedForm(value, FDecimals));
    if (hasFocus())
        selectAll();
    update();
}

QString TNumEdit::PaintedText() const
{
    return FShowSeparator ? controls::numberForm(Value(), FDecimals)
                          : controls::fixedForm(Value(), FDecimals);
}

double TNumEdit::TextToValue(const QString& text) const
{
    return controls::textToValue(text, decimalSeparator());
}

void TNumEdit::Beep() const
{
    if (FBeep)
        FBeep();
}

int TNumEdit::Caret() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

bool TNumEdit::WholeTextSelected() const
{
    // An empty text counts as wholly selected.
    return selectedText().size() == text().size();
}

// ---- typing

void TNumEdit::keyPressEvent(QKeyEvent* event)
{
    const std::optional<QChar> typed = typedCharacter(*event);
    if (!typed) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QChar key = *typed;
    FilterKey(key);
    ToggleSign(key);
    HandleDecimalSeparator(key);
    LimitDecimals(key);

    if (key.isNull()) {
        // Enter and Esc stay refused here but still reach the window, whose
        // default and cancel buttons answer them.
        if (*typed == QChar(kEnter) || *typed == QChar(kEscape))
            event->ignore();
        else
            event->accept();
        return;
    }
    if (key.unicode() < 0x20) {
        QLineEdit::keyPressEvent(event);  // Backspace and the clipboard keys
        return;
    }
    insert(QString(key));
    event->accept();
}

void TNumEdit::FilterKey(QChar& key)
{
    if (key.isNull())
        return;
    const QChar separator = decimalSeparator();
    if (key == QLatin1Char(',') || key == QLatin1Char('.'))
        key = separator;

    const bool allowed = key == QChar(kCtrlC) || key == QChar(kBackspace) || key == QChar(kCtrlV)
        || key == QChar(kCtrlX) || key == QLatin1Char(',') || key == QLatin1Char('-')
        || key == QLatin1Char('.') || isDigit(key);
    // Nothing may be typed in front of the minus sign.
    const bool beforeMinus = Value() < 0 && Caret() == 0 && !hasSelectedText()
        && key != QLatin1Char('-');
    const bool separatorWithoutDecimals = key == separator && FDecimals == 0;

    if (!allowed || beforeMinus || separatorWithoutDecimals) {
        Beep();
        key = QChar();
    }
}

void TNumEdit::ToggleSign(QChar& key)
{
    if (key != QLatin1Char('-') || WholeTextSelected())
        return;  // over the whole text the '-' goes in as typed

    const int caret = Caret();
    const auto lengthBefore = text().size();
    const double value = Value();
    if (value > 0)
        setText(QLatin1Char('-') + text());
    else if (value < 0)
        setText(text().mid(1));
    // Keep the caret beside the same digit.
    setCursorPosition(std::max(0, caret + static_cast<int>(text().size() - lengthBefore)));
    key = QChar();
}

void TNumEdit::HandleDecimalSeparator(QChar& key)
{
    const QChar separator = decimalSeparator();
    if (key.isNull() || key != separator || WholeTextSelected())
        return;  // over the whole text the separator replaces it

    const auto existing = text().indexOf(separator);
    if (existing >= 0) {
        setCursorPosition(static_cast<int>(existing) + 1);
        key = QChar();
        return;
    }
    // What follows the caret becomes the decimals: keep no more than fit.
    const int caret = Caret();
    if (caret + FDecimals < text().size()) {
        setText(text().left(caret + FDecimals));
        setCursorPosition(caret);
    }
}

void TNumEdit::LimitDecimals(QChar& key)
{
    if (key.isNull() || hasSelectedText())
        return;
    const auto separatorIndex = text().indexOf(decimalSeparator());
    if (separatorIndex < 0)
        return;
    const auto p = separatorIndex + 1;  // 1-based, as the rule counts
    const auto length = text().size();
    const int caret = Caret();
    if (caret < p || length - p < FDecimals)
        return;  // before the separator, or the decimals are not full yet

    if (caret < length) {
        // Room for a character typed among full decimals: the last digit
        // falls off. Backspace, copy and cut insert nothing and need none.
        const bool inserts = key.unicode() >= 0x20 || key == QChar(kCtrlV);
        if (inserts) {
            setText(text().left(length - 1));
            setCursorPosition(caret);
        }
    } else if (key != QChar(kBackspace)) {
        Beep();
        key = QChar();
    }
}

// ---- focus and mouse

void TNumEdit::focusInEvent(QFocusEvent* event)
{
    // Coming back from another window is no entry; the first focus of a
    // window that opens is.
    if (movesBetweenWindows(event->reason()) && FEntered) {
        QLineEdit::focusInEvent(event);
        return;
    }
    if (FKeepingFocus) {
        QLineEdit::focusInEvent(event);
        selectAll();
        return;
    }
    setText(controls::fixedForm(Value(), FDecimals));
    QLineEdit::focusInEvent(event);
    FEntered = true;
    FEnteredByMouse = event->reason() == Qt::MouseFocusReason;
    emit OnEnter(this);
    selectAll();
}

void TNumEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    FEnteredByMouse = false;
    update();
    // A box that never entered (a failed check elsewhere took the focus back
    // before it arrived) has nothing to check.
    if (movesBetweenWindows(event->reason()) || !FEntered)
        return;
    if (!CheckRange())
        return;
    FEntered = false;
    emit OnExit(this);
}

bool TNumEdit::CheckRange()
{
    if (FMaxValue == 0 && FMinValue == 0)
        return true;
    const double value = Value();
    if (FMinValue <= value && value <= FMaxValue)
        return true;

    if (isSignalConnected(QMetaMethod::fromSignal(&TNumEdit::OnOutOfRange)))
        emit OnOutOfRange(this);
    else
        Beep();
    selectAll();
    FKeepingFocus = true;
    setFocus(Qt::OtherFocusReason);
    FKeepingFocus = false;
    return false;
}

void TNumEdit::mousePressEvent(QMouseEvent* event)
{
    const bool clickBroughtFocus = FEnteredByMouse;
    FEnteredByMouse = false;
    QLineEdit::mousePressEvent(event);
    if (clickBroughtFocus && event->button() == Qt::LeftButton)
        selectAll();
}

// ---- painting

QRect TNumEdit::ClientRect() const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    return style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
}

TNumEdit::TextMargins TNumEdit::ComputeTextMargins() const
{
    // Where the edit itself puts its line, so that the text does not jump
    // when the focus comes or goes.
    const QMargins textMargins = this->textMargins();
    const QRect line = ClientRect().marginsRemoved(textMargins);
    TextMargins margins;
    margins.left = kEditHorizontalMargin + textMargins.left();
    margins.top = textMargins.top() + (line.height() - fontMetrics().height() + 1) / 2;
    return margins;
}

int TNumEdit::TextX(Qt::Alignment alignment, const QRect& client, int textWidth, int leftMargin)
{
    const int left = client.left();
    const int right = client.left() + client.width();  // exclusive, as the rule counts
    if (alignment & Qt::AlignRight)
        return right - textWidth - leftMargin - 1;
    if (alignment & Qt::AlignHCenter)
        return (left + right - textWidth) / 2;  // rounds toward zero
    return left + leftMargin;
}

bool TNumEdit::FitsWidth(const QString& text) const
{
    const QMargins textMargins = this->textMargins();
    const int room = ClientRect().width() - textMargins.left() - textMargins.right()
        - 2 * kEditHorizontalMargin;
    return fontMetrics().horizontalAdvance(text) + 1 <= room;
}

void TNumEdit::paintEvent(QPaintEvent* event)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);

    const QRect client = ClientRect();
    const QString text = PaintedText();
    const QFontMetrics metrics = fontMetrics();
    const TextMargins margins = ComputeTextMargins();
    const int x = TextX(Alignment(), client, metrics.horizontalAdvance(text), margins.left);

    painter.setClipRect(client);
    painter.fillRect(client, palette().base());
    painter.setFont(font());
    // palette() is in its disabled group while the box is disabled.
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QPoint(x, client.top() + margins.top + metrics.ascent()), text);
}
