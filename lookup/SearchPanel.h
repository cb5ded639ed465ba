#pragma once

#include "LookupStatement.h"

#include <QWidget>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QRadioButton;

namespace db {
class Query;
}

// The search panel of the word-search dialogs: the column to search, the
// comparison, the search text and the letter-case rule. It turns them into
// the condition of a wrapped statement, with the text as a bound value.
class SearchPanel : public QWidget {
    Q_OBJECT
public:
    // `comparisons` are the items of ComboBox2, in list order.
    SearchPanel(QWidget& parent, const QStringList& comparisons);

    QComboBox* ComboBox1 = nullptr;   // the column searched
    QComboBox* ComboBox2 = nullptr;   // the comparison
    QLineEdit* Word_Search = nullptr; // the search text
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;

    lookup::CaseRule caseRule() const;

    // Fills ComboBox1 with the names of the query's columns, in select-list
    // order.
    void listColumns(db::Query& query);
    // Selects item `position` (1-based) of a list, or none when it is outside.
    static void selectItem(QComboBox& list, int position);

    // Puts the condition for the current choices between the markers of the
    // query's wrapped statement and binds :ValorPesquisa.
    void applyTo(db::Query& query) const;

    // Room for a dialog's own controls beside and under the search fields.
    QGridLayout& grid() const { return *grid_; }

private:
    QGridLayout* grid_ = nullptr;
};
