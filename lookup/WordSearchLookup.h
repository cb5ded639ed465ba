#pragma once

#include "LookupDialog.h"
#include "SearchPanel.h"
#include "pgStyle.h"

#include "platform/db/Variant.h"

class QComboBox;
class QLineEdit;
class QMenu;
class QRadioButton;

// The word-search lookups' common part: the caller's SELECT wrapped as an
// inline view, the search panel, the grid ordered by a clicked title, and the
// menus. TF_PesquisaGlobal5 and TF_PesquisaGlobal2 differ only in the points
// their own classes add.
class WordSearchLookup : public LookupDialog {
    Q_OBJECT
public:
    // The comparison and the pattern bound to it for a comparison item and
    // the search value (after the case rule).
    static lookup::Predicate Predicado(const QString& operador, const QString& valor);

    ui::SpeedButton* B_OK = nullptr;
    ui::SpeedButton* B_Cancela = nullptr;
    SearchPanel* Panel1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QTableView* DBGrid1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Localizar1 = nullptr;

    void DBGrid1DblClick(QObject* Sender);
    // Orders the rows by the field of grid column `column`, ascending; the
    // search condition stays.
    void DBGrid1TitleClick(int column);
    void Localizar1Click(QObject* Sender);
    void Pesquisar1Click(QObject* Sender);
    void OK1Click(QObject* Sender);
    void Cancela1Click(QObject* Sender);

protected:
    struct Layout {
        QString name;
        QSize clientSize;
        QStringList comparisons;
        QString pesquisar1Caption;
        QString localizar1Caption;
        bool searchMenuOnPanel; // else on the search edit alone
    };
    explicit WordSearchLookup(QWidget* parent, const Layout& layout);

    // The search of the dialog's button (B_Localiza or B_Pesquisa).
    virtual void search() = 0;
    // Puts the current condition into the statement and opens it.
    void runSearch();

    // Closes the query, wraps `callerSql` (with `ordering` after the markers
    // when not empty) and opens it.
    void openWrapped(const QString& callerSql, const QString& ordering);
    // Shows the search panel (pgWordSearch) or hides it (pgSingle).
    void offerSearch(bool offered);
    // Runs the dialog modally; the ResultField-th column of the chosen row,
    // or null. The query is closed on every way out.
    db::Variant chooseValue(int resultField);
};
