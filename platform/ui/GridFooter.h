#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QTableView;

namespace ui {

// The footer row of a data grid: one summary text per column that has one,
// drawn in a strip under the grid and kept under its column as the columns
// are resized, moved or scrolled. The texts are asked for on every paint, so
// they follow the grid's rows without being told.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    explicit GridFooter(QTableView& grid, QWidget* parent = nullptr);

    // `text` gives the summary shown under `column` (a model column).
    void addSummary(int column, std::function<QString()> text);
    // The summary shown now under `column`; empty when it has none.
    QString summaryText(int column) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Summary {
        int column;
        std::function<QString()> text;
    };
    QPointer<QTableView> grid_;
    std::vector<Summary> summaries_;
};

} // namespace ui
