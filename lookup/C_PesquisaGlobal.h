#pragma once

#include "LookupDialog.h"

#include "platform/db/Variant.h"

#include <QPointer>

#include <vector>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableView;

// The single-choice lookup: shows the rows of a statement that the caller
// writes into Query, narrows them with the search text bound to the
// caller's :WordSearch parameter, and returns one column of the chosen row
// (all of them through GetResults).
class TF_PesquisaGlobal : public LookupDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);

    // 1-based column of the chosen row that Open returns.
    int ResultField = 1;
    // True: the search panel is offered and :WordSearch is bound from it.
    bool WordSearch = false;
    // Every column of the last accepted row, in select-list order.
    std::vector<db::Variant> Results;

    // Shows the dialog modally; the ResultField-th column of the chosen row,
    // or null when cancelled (Results then stays as it was). Query is closed
    // afterwards in both cases.
    db::Variant Open();
    // The index-th column (1-based) of the last accepted row; an index
    // outside the row throws std::out_of_range.
    db::Variant GetResults(int index) const;

    ui::SpeedButton* B_OK = nullptr;
    ui::SpeedButton* B_Cancela = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QPushButton* B_Pesquisa = nullptr;
    QTableView* DBGrid1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Pesquisar2 = nullptr;

    void B_PesquisaClick(QObject* Sender);
    void DBGrid1DblClick(QObject* Sender);
    void DBGrid1TitleClick(int column);
    void Pesquisar1Click(QObject* Sender);
    void Pesquisar2Click(QObject* Sender);
    void OK1Click(QObject* Sender);
    void Cancela1Click(QObject* Sender);

protected:
    void FormShow(QObject* Sender) override;

private:
    // Binds :WordSearch to the search text placed as the checked button says.
    void bindSearchPattern();
};

// Re-sorts the query shown in `grid` by the field of `column`: ascending on
// the first click, descending on a second click on the same title. A query
// that refuses the new text shows "Erro no filtro!" and gets its previous
// text back. Does nothing when the grid does not show a query.
void OrdenaGridPorColuna(QTableView& grid, int column);

inline QPointer<TF_PesquisaGlobal> F_PesquisaGlobal;
