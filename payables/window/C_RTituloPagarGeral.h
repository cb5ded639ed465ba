#pragma once

#include "print/C_Print_Form5.h"

class DateEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class RadioGroup;

// The layout of the payables report's filter window that its report windows
// share: the local company, the period and what it refers to, supplier,
// bank, species, base date, the titles' situation and the totalling. It
// declares the controls and places them; the derived window adds its own
// controls between them and all the behaviour.
class TCF_RTituloPagarGeral : public TF_Print_Form5 {
    Q_OBJECT
public:
    // Row captions at the left.
    QLabel* Label1 = nullptr;  // "Empresa Local"
    QLabel* Label3 = nullptr;  // "Período"
    QLabel* Label5 = nullptr;  // "Fornecedor"
    QLabel* Label6 = nullptr;  // "Banco"
    QLabel* Label7 = nullptr;  // "Espécie"
    QLabel* Label10 = nullptr; // "Data Base"

    QComboBox* DBLookupComboBox2 = nullptr;
    RadioGroup* rgPeriodo = nullptr;
    DateEdit* AdrockDateTimeEdit1 = nullptr;
    DateEdit* AdrockDateTimeEdit2 = nullptr;
    QLineEdit* edFornecedor = nullptr;
    ui::SpeedButton* b_fornecedor = nullptr;
    QLabel* lbFornecedor = nullptr;
    QLineEdit* edBanco = nullptr;
    ui::SpeedButton* b_banco = nullptr;
    QLabel* labelbanco = nullptr;
    QLineEdit* edEspecie = nullptr;
    ui::SpeedButton* b_especie = nullptr;
    QLabel* labelespecie = nullptr;
    DateEdit* AdrockDateTimeEdit3 = nullptr;
    RadioGroup* rgSituacao = nullptr;
    RadioGroup* rgQuebra = nullptr;

protected:
    // Builds the layout only; the derived window adds its controls and calls
    // FormCreate.
    TCF_RTituloPagarGeral(QWidget* parent, DeferFormCreate);

    // The rows of the filter window, top to bottom (y of each row's input).
    struct Linha {
        static constexpr int EmpresaLocal = 46;
        static constexpr int Empresa = 73;
        static constexpr int Periodo = 138;
        static constexpr int Matriz = 165;
        static constexpr int Fornecedor = 192;
        static constexpr int Banco = 219;
        static constexpr int Especie = 246;
        static constexpr int Indice = 273;
        static constexpr int PagFor = 300;
        static constexpr int DataBase = 327;
        static constexpr int Origem = 352;
        static constexpr int Observacoes = 401;
        static constexpr int Grupos = 421;
    };
    static constexpr int kInputLeft = 95;
    static constexpr int kInputHeight = 21;
    static constexpr int kCodeWidth = 120;
    static constexpr int kDateWidth = 85;

    // A row caption, right-aligned just left of the inputs.
    QLabel* addRowCaption(const QString& name, const QString& text, int top);
    // A code field with its lookup button and the bold navy caption that
    // describes the code ("< Todos >" at first).
    struct LookupRow {
        QLineEdit* edit;
        ui::SpeedButton* button;
        QLabel* description;
    };
    LookupRow addLookupRow(const QString& editName, const QString& buttonName, const QString& descriptionName,
                           int top);
    ui::SpeedButton* addLookupButton(const QString& name, int left, int top);
};
