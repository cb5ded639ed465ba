#pragma once

#include "WordSearchLookup.h"

#include <QPointer>

// The word-search lookup of the report's filter fields: searches with the
// search button, on Enter and on F3, accepts a search that finds exactly one
// row, and leaves ROWID columns out of the list and the grid.
class TF_PesquisaGlobal5 : public WordSearchLookup {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

    // Shows the rows of `SQL` and returns the ResultField-th column (1-based)
    // of the chosen row, or null when cancelled. DefaultField and
    // DefaultOperator preselect the search column and comparison (1-based);
    // a non-empty OrderField orders the first display by that column.
    db::Variant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                     const QString& OrderField);

    ui::SpeedButton* B_Localiza = nullptr;
    // 1 when opened in word-search style (the search edit takes the focus).
    int Tag = 0;

    void B_LocalizaClick(QObject* Sender);
    void Word_SearchChange(QObject* Sender);

protected:
    void FormShow(QObject* Sender) override;
    void QueryAfterOpen() override;
    void search() override;
};

inline QPointer<TF_PesquisaGlobal5> F_PesquisaGlobal5;
