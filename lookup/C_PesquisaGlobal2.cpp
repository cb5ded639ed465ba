#include "C_PesquisaGlobal2.h"

#include "platform/ui/Application.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : WordSearchLookup(parent, Layout{QStringLiteral("F_PesquisaGlobal2"), QSize(705, 440),
                                      {QStringLiteral("Contendo"), QStringLiteral("Iniciado"),
                                       QStringLiteral("Finalizado"), QStringLiteral("="), QStringLiteral("<"),
                                       QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">="),
                                       QStringLiteral("<>")},
                                      QStringLiteral("&Pesquisar"), QStringLiteral("&Localizar"), true})
{
    B_Pesquisa = new QPushButton(QStringLiteral("&Pesquisar"), Panel1);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setAutoDefault(false);
    Panel1->grid().addWidget(B_Pesquisa, 0, 3);
    connect(B_Pesquisa, &QPushButton::clicked, this,
            ui::Application::instance().guarded(this, [this] { B_PesquisaClick(B_Pesquisa); }));
}

db::Variant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                     pgStyle Style)
{
    openWrapped(SQL, QString());
    const bool wordSearch = Style == pgWordSearch;
    offerSearch(wordSearch);
    B_Pesquisa->setVisible(wordSearch);
    if (wordSearch) {
        Panel1->listColumns(Query);
        SearchPanel::selectItem(*ComboBox1, DefaultField);
        SearchPanel::selectItem(*ComboBox2, DefaultOperator);
    }
    return chooseValue(ResultField);
}

void TF_PesquisaGlobal2::B_PesquisaClick(QObject*)
{
    search();
}

void TF_PesquisaGlobal2::FormShow(QObject*)
{
    if (Word_Search->isVisibleTo(this) && Word_Search->isEnabled())
        Word_Search->setFocus();
}

void TF_PesquisaGlobal2::search()
{
    runSearch();
}
