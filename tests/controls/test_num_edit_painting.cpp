#include "NumEditFixture.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <ostream>

namespace {

// ---- the text painted without focus

TEST_F(NumEditFixture, PaintedTextHasThousandsSeparatorsWhenAsked)
{
    edit->SetValue(1234567.5);
    EXPECT_EQ(edit->PaintedText(), QStringLiteral("1.234.567,50"));
    edit->SetShowSeparator(false);
    EXPECT_EQ(edit->PaintedText(), QStringLiteral("1234567,50"));
}

TEST_F(NumEditFixture, PaintedTextReadsTheTypedTextNotTheLastValueSet)
{
    edit->SetDecimals(0);
    edit->setText(QStringLiteral("-12345,9"));
    EXPECT_EQ(edit->PaintedText(), QStringLiteral("-12.346"));
}

// ---- where the text starts: the alignment rule, worked by hand

struct OriginCase {
    const char* why;
    Qt::Alignment alignment;
    QRect client;
    int textWidth;
    int leftMargin;
    int x;
};

std::ostream& operator<<(std::ostream& out, const OriginCase& c)
{
    return out << c.why;
}

class TextOrigin : public ::testing::TestWithParam<OriginCase> {};

TEST_P(TextOrigin, FollowsTheAlignment)
{
    const OriginCase& c = GetParam();
    EXPECT_EQ(TNumEdit::TextX(c.alignment, c.client, c.textWidth, c.leftMargin), c.x);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextOrigin,
    ::testing::Values(
        OriginCase{"left: the margin inside the client", Qt::AlignLeft, QRect(2, 2, 100, 20), 30, 2, 4},
        OriginCase{"right: 102 - 30 - 2 - 1", Qt::AlignRight, QRect(2, 2, 100, 20), 30, 2, 69},
        OriginCase{"centre: (2 + 102 - 30) / 2", Qt::AlignHCenter, QRect(2, 2, 100, 20), 30, 2, 37},
        OriginCase{"centre rounds toward zero: 71 / 2", Qt::AlignHCenter, QRect(0, 0, 101, 20), 30, 2, 35},
        OriginCase{"text wider than the box starts left of it", Qt::AlignRight, QRect(0, 0, 40, 20), 60, 2, -23}));

// ---- the unfocused box as drawn

// The columns and rows holding text-coloured pixels.
QRect inkBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

QImage binarised(const QImage& image, const QRect& area)
{
    QImage out(area.size(), QImage::Format_Mono);
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            out.setPixel(x, y, qGray(image.pixel(area.x() + x, area.y() + y)) < 128 ? 1 : 0);
    return out;
}

// The expected text drawn on its own, black on white, at a whole pixel.
QImage inkOf(const QString& text, const QFont& font)
{
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(text) + 20, metrics.height() + 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(10, 5 + metrics.ascent()), text);
    painter.end();
    return binarised(image, inkBounds(image));
}

struct DrawCase {
    const char* why;
    Qt::Alignment alignment;
    bool showSeparator;
    const char* expected;
};

std::ostream& operator<<(std::ostream& out, const DrawCase& c)
{
    return out << c.why;
}

class NumEditDrawing : public NumEditFixture, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(NumEditDrawing, UnfocusedBoxDrawsTheValueWhereConfigured)
{
    const DrawCase& c = GetParam();
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    edit->setPalette(palette);
    edit->SetAlignment(c.alignment);
    edit->SetShowSeparator(c.showSeparator);
    edit->SetValue(1234567.5);
    ASSERT_FALSE(edit->hasFocus());

    const QImage shot = edit->grab().toImage();
    // Inside the frame only: the frame's own dark lines are not text.
    const QRect inside = shot.rect().adjusted(3, 3, -3, -3);
    const QRect ink = inkBounds(shot.copy(inside)).translated(inside.topLeft());
    ASSERT_TRUE(ink.isValid());

    const QImage expectedInk = inkOf(QString::fromLatin1(c.expected), edit->font());
    EXPECT_EQ(ink.size(), expectedInk.size());
    EXPECT_TRUE(binarised(shot, ink) == expectedInk) << "the drawn glyphs differ from " << c.expected;

    const int leftGap = ink.left();
    const int rightGap = shot.width() - 1 - ink.right();
    if (c.alignment == Qt::AlignLeft) {
        EXPECT_LT(leftGap, 10);
        EXPECT_GT(rightGap, 50);
    } else if (c.alignment == Qt::AlignRight) {
        EXPECT_LT(rightGap, 10);
        EXPECT_GT(leftGap, 50);
    } else {
        EXPECT_LE(std::abs(leftGap - rightGap), 2) << leftGap << " vs " << rightGap;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumEditDrawing,
    ::testing::Values(DrawCase{"right, with separators", Qt::AlignRight, true, "1.234.567,50"},
                      DrawCase{"right, without separators", Qt::AlignRight, false, "1234567,50"},
                      DrawCase{"left, with separators", Qt::AlignLeft, true, "1.234.567,50"},
                      DrawCase{"centred, with separators", Qt::AlignHCenter, true, "1.234.567,50"}));

TEST_F(NumEditFixture, FocusedBoxShowsItsEditableText)
{
    edit->SetValue(1234567.5);
    enterWith(QStringLiteral("1234567,50"), 0);
    edit->setReadOnly(true);  // no caret line among the text
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    edit->setPalette(palette);

    const QImage shot = edit->grab().toImage();
    const QRect inside = shot.rect().adjusted(3, 3, -3, -3);
    const QRect ink = inkBounds(shot.copy(inside)).translated(inside.topLeft());
    // The plain number, narrower than the grouped one, and no grouping dots.
    EXPECT_EQ(ink.width(), inkOf(QStringLiteral("1234567,50"), edit->font()).width());
}

TEST_F(NumEditFixture, DisabledBoxDrawsInTheDisabledTextColour)
{
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Active, QPalette::Text, Qt::black);
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(255, 0, 0));
    edit->setPalette(palette);
    edit->SetValue(88);
    edit->setEnabled(false);

    const QImage shot = edit->grab().toImage();
    int red = 0;
    int black = 0;
    for (int y = 3; y < shot.height() - 3; ++y) {
        for (int x = 3; x < shot.width() - 3; ++x) {
            const QColor c = shot.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 60 && c.blue() < 60;
            black += c.red() < 40 && c.green() < 40 && c.blue() < 40;
        }
    }
    EXPECT_GT(red, 10);
    EXPECT_EQ(black, 0);
}

} // namespace
