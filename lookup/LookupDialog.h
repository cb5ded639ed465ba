#pragma once

#include "platform/db/Query.h"

#include <QKeySequence>
#include <QStyle>
#include <QWidget>

#include <functional>

class QAction;
class QHBoxLayout;
class QMenu;
class QTableView;
class QVBoxLayout;

namespace ui {
class QueryTableModel;
class SpeedButton;
}

// What the lookup dialogs share: the modal run and its result, the tool bar
// strip, the grid over the dialog's query, the menus with their shortcuts,
// and the hourglass while the query opens. The dialogs are created once and
// reused; the query is open only while a dialog is shown.
class LookupDialog : public QWidget {
    Q_OBJECT
public:
    enum class ModalResult { None, OK, Cancel };

    ~LookupDialog() override;

    ModalResult modalResult() const { return modalResult_; }

    // The statement holder on "Data_Base" whose rows the grid shows.
    db::Query Query;

    // OK and Cancel of every lookup: end the modal run with that result.
    void B_OKClick(QObject* Sender);
    void B_CancelaClick(QObject* Sender);

protected:
    LookupDialog(QWidget* parent, const QString& name, const QSize& clientSize);

    // Shows the dialog modally through the application's runner and returns
    // how it was closed (None when closed from the title bar).
    ModalResult runModal();
    // Ends the modal run with `result`.
    void endModal(ModalResult result);
    // Accepts the dialog; while the dialog is being shown the acceptance waits
    // for the modal loop, which must be running before the window may hide.
    void acceptSoon();

    // Runs when the dialog is shown, through the application's guard.
    virtual void FormShow(QObject* Sender) = 0;
    void showEvent(QShowEvent* event) override;

    // Pieces of the layout, made in order from top to bottom.
    ui::SpeedButton* addToolButton(const QString& name, const QString& caption, const QString& hint,
                                   QStyle::StandardPixmap glyph);
    void addToolDivider(const QString& name);
    QVBoxLayout& body() { return *body_; }
    // The read-only grid over Query; `name` is its object name.
    QTableView& makeGrid(const QString& name);
    QTableView& grid() const { return *grid_; }
    ui::QueryTableModel& model() const { return *model_; }
    // Swaps in another model over Query (the multi-select dialog's).
    void setModel(ui::QueryTableModel* model);

    // An item of `menu` whose shortcuts work in `scope` (its `context`).
    QAction* addMenuItem(QMenu& menu, const QString& name, const QString& caption, const QList<QKeySequence>& keys,
                         QWidget& scope, Qt::ShortcutContext context, const std::function<void()>& onClick);
    // Shows `menu` on a right click in `widget`.
    static void useAsContextMenu(QWidget& widget, QMenu& menu);

    // The grid's context menu of every lookup, "PopupMenu1": Pesquisar1 (F3
    // anywhere in the dialog), OK1 (Enter, in the grid only: in the search
    // fields Enter searches) and Cancela1 (Esc). Enter is Return or the
    // keypad's Enter.
    struct GridMenu {
        QMenu* menu;
        QAction* search;
        QAction* ok;
        QAction* cancel;
    };
    GridMenu addGridMenu(const QString& searchCaption, const std::function<void()>& onSearch,
                         const std::function<void()>& onOK, const std::function<void()>& onCancel);

    // Runs `change` on Query with the hourglass cursor, has the grid follow
    // (also when `change` raises) and puts the grid on the query's row.
    void changeQuery(const std::function<void(db::Query&)>& change);
    // Closes Query and empties the grid.
    void closeQuery();

    // Hook after every opening of Query (the grid already shows the rows).
    virtual void QueryAfterOpen() {}

private:
    void followQueryRow();

    ModalResult modalResult_ = ModalResult::None;
    bool showing_ = false;
    QHBoxLayout* toolBar_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    QTableView* grid_ = nullptr;
    ui::QueryTableModel* model_ = nullptr;
};
