#include "GridFooter.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

namespace ui {

GridFooter::GridFooter(QTableView& grid, QWidget* parent) : QWidget(parent), grid_(&grid)
{
    setObjectName(grid.objectName() + QStringLiteral("Footer"));
    setFont(grid.font());
    const auto repaint = [this] { update(); };
    QHeaderView* titles = grid.horizontalHeader();
    connect(titles, &QHeaderView::sectionResized, this, repaint);
    connect(titles, &QHeaderView::sectionMoved, this, repaint);
    connect(titles, &QHeaderView::geometriesChanged, this, repaint);
    connect(grid.horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

void GridFooter::addSummary(int column, std::function<QString()> text)
{
    summaries_.push_back(Summary{column, std::move(text)});
    update();
}

QString GridFooter::summaryText(int column) const
{
    for (const Summary& s : summaries_) {
        if (s.column == column)
            return s.text ? s.text() : QString();
    }
    return QString();
}

QSize GridFooter::sizeHint() const
{
    return QSize(QWidget::sizeHint().width(), fontMetrics().height() + 8);
}

void GridFooter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(rect().topLeft(), rect().topRight());
    if (!grid_)
        return;

    // Columns start where the grid's viewport starts, after its frame and
    // its row header.
    const QHeaderView* titles = grid_->horizontalHeader();
    const int origin = mapFromGlobal(grid_->viewport()->mapToGlobal(QPoint(0, 0))).x();
    painter.setPen(palette().color(QPalette::ButtonText));
    for (const Summary& s : summaries_) {
        if (s.column < 0 || s.column >= titles->count() || titles->isSectionHidden(s.column))
            continue;
        const QRect cell(origin + titles->sectionViewportPosition(s.column), 0, titles->sectionSize(s.column),
                         height());
        painter.drawText(cell.adjusted(3, 1, -3, 0), Qt::AlignLeft | Qt::AlignVCenter, s.text ? s.text() : QString());
    }
}

} // namespace ui
