#pragma once

#include "WordSearchLookup.h"

#include <QPointer>

class QPushButton;

// The word-search lookup with a search button in its panel: the same
// contract as TF_PesquisaGlobal5 without the initial ordering, without the
// ROWID handling and without accepting a single-row search by itself.
class TF_PesquisaGlobal2 : public WordSearchLookup {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);

    // Shows the rows of `SQL` and returns the ResultField-th column (1-based)
    // of the chosen row, or null when cancelled.
    db::Variant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

    QPushButton* B_Pesquisa = nullptr;

    void B_PesquisaClick(QObject* Sender);

protected:
    void FormShow(QObject* Sender) override;
    void search() override;
};

inline QPointer<TF_PesquisaGlobal2> F_PesquisaGlobal2;
