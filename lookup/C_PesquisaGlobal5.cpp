#include "C_PesquisaGlobal5.h"

#include "platform/ui/SpeedButton.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

namespace {

bool isRowId(const QString& fieldName)
{
    return fieldName.toUpper() == QLatin1String("ROWID");
}

} // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : WordSearchLookup(parent, Layout{QStringLiteral("F_PesquisaGlobal5"), QSize(540, 438),
                                      {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                                       QStringLiteral("Contendo"), QStringLiteral("="), QStringLiteral("<"),
                                       QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">="),
                                       QStringLiteral("<>")},
                                      QStringLiteral("&Localizar"), QStringLiteral("Localizar"), false})
{
    addToolDivider(QStringLiteral("ToolButton1"));
    B_Localiza = addToolButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                               QStringLiteral("Localiza um registro"), QStyle::SP_FileDialogContentsView);
    B_Localiza->setEnabled(false);
    B_Localiza->OnClick = [this](QObject* Sender) { B_LocalizaClick(Sender); };
    connect(Word_Search, &QLineEdit::textChanged, this, [this] { Word_SearchChange(Word_Search); });
    Word_Search->setFocus();
}

db::Variant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                     pgStyle Style, const QString& OrderField)
{
    const QString orderField = OrderField.trimmed();
    openWrapped(SQL, orderField.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + lookup::quotedIdentifier(orderField));

    const bool wordSearch = Style == pgWordSearch;
    offerSearch(wordSearch);
    B_Localiza->setVisible(wordSearch);
    if (wordSearch) {
        Panel1->listColumns(Query);
        int rowId = -1;
        for (int i = 0; i < ComboBox1->count(); ++i) {
            if (isRowId(ComboBox1->itemText(i)))
                rowId = i;
        }
        SearchPanel::selectItem(*ComboBox1, DefaultField);
        if (rowId >= 0)
            ComboBox1->removeItem(rowId);
        SearchPanel::selectItem(*ComboBox2, DefaultOperator);
        Tag = 1;
    } else {
        Tag = 0;
    }
    return chooseValue(ResultField);
}

void TF_PesquisaGlobal5::B_LocalizaClick(QObject*)
{
    search();
}

void TF_PesquisaGlobal5::Word_SearchChange(QObject*)
{
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5::FormShow(QObject*)
{
    if (Tag == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal5::QueryAfterOpen()
{
    for (int i = 0; i < Query.fieldCount(); ++i)
        DBGrid1->setColumnHidden(i, isRowId(Query.field(i).fieldName()));
}

void TF_PesquisaGlobal5::search()
{
    runSearch();
    if (Query.recordCount() == 1)
        acceptSoon();
}
