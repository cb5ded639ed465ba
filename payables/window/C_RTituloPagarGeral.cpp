/*
 * Places the filter controls that the payables report windows share, at fixed pixel positions on a
 * form of fixed size, with rows left free for the derived window's own. The constructor does the
 * placing, and the row helpers keep edges and sizes equal from row to row, also when the derived
 * window calls them. Nothing here reacts to the user or reads data. The derived constructor binds
 * the events and calls FormCreate once its own controls exist, which is why the DeferFormCreate
 * tag is passed on.
 */
#include "C_RTituloPagarGeral.h"

#include "payables/core/FilterLookups.h"

#include "controls/DateEdit.h"
#include "controls/RadioGroup.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/WindowFont.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int kCaptionLeft = 4;
constexpr int kCaptionGap = 6;
constexpr int kButtonSize = 21;
constexpr int kDescriptionWidth = 309;

} // namespace

TCF_RTituloPagarGeral::TCF_RTituloPagarGeral(QWidget* parent, DeferFormCreate)
    : TF_Print_Form5(parent, DeferFormCreate{})
{
    // The derived window works out its right edges as 716 - 10, so a new width has to be carried
    // over there as well.
    setFixedSize(716, 511);

    Label1 = addRowCaption(QStringLiteral("Label1"), QStringLiteral("Empresa Local"), Linha::EmpresaLocal);
    DBLookupComboBox2 = new QComboBox(this); // owned by the form, as every control below
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
    DBLookupComboBox2->setGeometry(kInputLeft, Linha::EmpresaLocal, 330, kInputHeight);

    // The derived window casts the item index to payables::Periodo, so the order of these captions
    // must match that enum. Index 2 starts it on Vencimento.
    rgPeriodo = new RadioGroup(QStringLiteral(" Período Relativo a : "),
                               {QStringLiteral("Baixa"), QStringLiteral("Emissão"), QStringLiteral("Vencimento")}, 2,
                               this);
    rgPeriodo->setObjectName(QStringLiteral("rgPeriodo"));
    rgPeriodo->setGeometry(446, 42, 260, 62);
    rgPeriodo->setItemIndex(2);

    Label3 = addRowCaption(QStringLiteral("Label3"), QStringLiteral("Período"), Linha::Periodo);
    AdrockDateTimeEdit1 = new DateEdit(this);
    AdrockDateTimeEdit1->setObjectName(QStringLiteral("AdrockDateTimeEdit1"));
    AdrockDateTimeEdit1->setGeometry(kInputLeft, Linha::Periodo, kDateWidth, kInputHeight);
    AdrockDateTimeEdit2 = new DateEdit(this);
    AdrockDateTimeEdit2->setObjectName(QStringLiteral("AdrockDateTimeEdit2"));
    // Left edge 95 + 85 + 8 = 188, eight pixels past the end of the first date.
    AdrockDateTimeEdit2->setGeometry(kInputLeft + kDateWidth + 8, Linha::Periodo, kDateWidth, kInputHeight);

    Label5 = addRowCaption(QStringLiteral("Label5"), QStringLiteral("Fornecedor"), Linha::Fornecedor);
    const LookupRow fornecedor = addLookupRow(QStringLiteral("edFornecedor"), QStringLiteral("b_fornecedor"),
                                              QStringLiteral("lbFornecedor"), Linha::Fornecedor);
    edFornecedor = fornecedor.edit;
    b_fornecedor = fornecedor.button;
    lbFornecedor = fornecedor.description;

    Label6 = addRowCaption(QStringLiteral("Label6"), QStringLiteral("Banco"), Linha::Banco);
    const LookupRow banco = addLookupRow(QStringLiteral("edBanco"), QStringLiteral("b_banco"),
                                         QStringLiteral("labelbanco"), Linha::Banco);
    edBanco = banco.edit;
    b_banco = banco.button;
    labelbanco = banco.description;
    // No exit handler is bound yet, so the caption beside the code keeps the kTodos text that
    // addLookupRow gave it.
    edBanco->setText(QStringLiteral("0"));

    Label7 = addRowCaption(QStringLiteral("Label7"), QStringLiteral("Espécie"), Linha::Especie);
    const LookupRow especie = addLookupRow(QStringLiteral("edEspecie"), QStringLiteral("b_especie"),
                                           QStringLiteral("labelespecie"), Linha::Especie);
    edEspecie = especie.edit;
    b_especie = especie.button;
    labelespecie = especie.description;

    Label10 = addRowCaption(QStringLiteral("Label10"), QStringLiteral("Data Base"), Linha::DataBase);
    AdrockDateTimeEdit3 = new DateEdit(this);
    AdrockDateTimeEdit3->setObjectName(QStringLiteral("AdrockDateTimeEdit3"));
    AdrockDateTimeEdit3->setGeometry(kInputLeft, Linha::DataBase, kDateWidth, kInputHeight);

    rgSituacao = new RadioGroup(QStringLiteral(" Títulos "),
                                {QStringLiteral("Pendentes"), QStringLiteral("Liquidados"), QStringLiteral("Todos")}, 1,
                                this);
    rgSituacao->setObjectName(QStringLiteral("rgSituacao"));
    // The group ends at 421 + 84 = 505, within the form's height of 511.
    rgSituacao->setGeometry(kInputLeft, Linha::Grupos, 160, 84);
    rgSituacao->setItemIndex(0);

    rgQuebra = new RadioGroup(QStringLiteral(" Totaliza por "),
                              {QStringLiteral("Fornecedor"), QStringLiteral("Data"), QStringLiteral("Conta e Fonecedor")},
                              1, this);
    rgQuebra->setObjectName(QStringLiteral("rgQuebra"));
    // Runs from 95 + 168 = 263 to 443, eight pixels after rgSituacao ends at 255. The derived
    // window puts its approval group at 451, so widening this one makes them overlap.
    rgQuebra->setGeometry(kInputLeft + 168, Linha::Grupos, 180, 84);
    rgQuebra->setItemIndex(0);
}

QLabel* TCF_RTituloPagarGeral::addRowCaption(const QString& name, const QString& text, int top)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Width 95 - 6 - 4 = 85: the caption spans 4 to 89 and its right-aligned text stops six pixels
    // short of the input.
    label->setGeometry(kCaptionLeft, top, kInputLeft - kCaptionGap - kCaptionLeft, kInputHeight);
    return label;
}

// The button comes back without a click handler; the derived window sets OnClick on it.
ui::SpeedButton* TCF_RTituloPagarGeral::addLookupButton(const QString& name, int left, int top)
{
    auto* button = new ui::SpeedButton(this);
    button->setObjectName(name);
    button->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    button->setGeometry(left, top, kButtonSize, kButtonSize);
    return button;
}

// The three parts follow from kInputLeft: the field spans 95 to 215, the button 218 to 239 and the
// description 244 to 553. The form is the parent of all three, so the returned pointers are not to
// be deleted by the caller.
TCF_RTituloPagarGeral::LookupRow TCF_RTituloPagarGeral::addLookupRow(const QString& editName,
                                                                     const QString& buttonName,
                                                                     const QString& descriptionName, int top)
{
    LookupRow row{};
    row.edit = new QLineEdit(this);
    row.edit->setObjectName(editName);
    row.edit->setGeometry(kInputLeft, top, kCodeWidth, kInputHeight);

    const int buttonLeft = kInputLeft + kCodeWidth + 3;
    row.button = addLookupButton(buttonName, buttonLeft, top);

    row.description = new QLabel(payables::kTodos, this);
    row.description->setObjectName(descriptionName);
    row.description->setFont(ui::windowFont(11, true));
    // palette() gives the label's current colours; changing one role in a copy keeps the others as
    // they were.
    QPalette p = row.description->palette();
    p.setColor(QPalette::WindowText, QColor(Qt::darkBlue)); // navy
    row.description->setPalette(p);
    row.description->setGeometry(buttonLeft + kButtonSize + 5, top, kDescriptionWidth, kInputHeight);
    return row;
}
