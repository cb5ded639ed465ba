#pragma once

#include <QLineEdit>

#include <functional>

class QFocusEvent;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;

// A single-line edit box for one number. With the focus it shows the plain
// number (the fixed form, `Decimals` digits after the separator) and lets only
// a well-formed number be typed; without the focus it paints the value itself,
// aligned as configured and, if wanted, with thousands separators. On leaving
// it may check the value against a range.
//
// The text is the only state: the value is read from it each time. The
// separators are those of ui::FormatSettings::process().
//
// Events are signals: OnEnter and OnExit follow the focus entering and leaving
// (OnExit only when the range check passes), OnOutOfRange replaces the beep
// of a failed range check when something is connected to it. A caller's own
// key handling is an event filter on the box: it sees each key before the
// box's filtering does.
class TNumEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(Qt::Alignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(uchar Decimals READ Decimals WRITE SetDecimals)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(double MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(bool ShowSeparator READ ShowSeparator WRITE SetShowSeparator)
    Q_PROPERTY(double Value READ Value WRITE SetValue)

public:
    explicit TNumEdit(QWidget* parent = nullptr);

    // Horizontal only: Qt::AlignLeft, Qt::AlignRight (the default) or
    // Qt::AlignHCenter. Applies to the edited and to the painted text. The
    // line edit's own alignment is the one state, so that its setAlignment
    // (called through a QLineEdit, say) changes the painted text too.
    Qt::Alignment Alignment() const;
    void SetAlignment(Qt::Alignment alignment);

    uchar Decimals() const { return FDecimals; }
    void SetDecimals(uchar decimals);

    // Both bounds 0 means no range.
    double MaxValue() const { return FMaxValue; }
    void SetMaxValue(double value) { FMaxValue = value; }
    double MinValue() const { return FMinValue; }
    void SetMinValue(double value) { FMinValue = value; }

    bool ShowSeparator() const { return FShowSeparator; }
    void SetShowSeparator(bool show);

    double Value() const;
    void SetValue(double value);

    // The text painted while the box does not have the focus.
    QString PaintedText() const;

    // The system beep of rejected keys and failed range checks
    // (QApplication::beep() unless replaced).
    void SetBeep(std::function<void()> beep) { FBeep = std::move(beep); }

    // Where the unfocused text starts: `client` is the area inside the frame,
    // `leftMargin` the text margin of ComputeTextMargins.
    static int TextX(Qt::Alignment alignment, const QRect& client, int textWidth, int leftMargin);

signals:
    void OnEnter(QObject* Sender);
    void OnExit(QObject* Sender);
    void OnOutOfRange(QObject* Sender);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct TextMargins {
        int left = 0;
        int top = 0;
    };

    double TextToValue(const QString& text) const;

    // Key-press steps, in this order; each may replace the key by none
    // (a null QChar), which the later steps see.
    void FilterKey(QChar& key);
    void ToggleSign(QChar& key);
    void HandleDecimalSeparator(QChar& key);
    void LimitDecimals(QChar& key);

    bool CheckRange();
    TextMargins ComputeTextMargins() const;
    QRect ClientRect() const;
    bool FitsWidth(const QString& text) const;

    int Caret() const;
    bool WholeTextSelected() const;
    void ShowFixedForm(double value);
    void Beep() const;

    uchar FDecimals = 2;
    double FMaxValue = 0;
    double FMinValue = 0;
    bool FShowSeparator = true;

    std::function<void()> FBeep;
    bool FEntered = false;         // entry ran and no exit has passed yet
    bool FEnteredByMouse = false;  // the next mouse press is the click that brought the focus
    bool FKeepingFocus = false;    // a failed range check is taking the focus back
};
