#pragma once

// A small book of payables, each title built to hit one rule of the report
// statement, in an ERP database of its own on either home. The titles are kept here as
// plain values too, so that tests can work out the expected rows from the
// rules without the statement.

#include "payables/core/PayablesFilter.h"
#include "platform/db/Database.h"
#include "tests/support/TestHome.h"

#include <QDate>
#include <QTime>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace book {

// The dates every case of the book runs with.
inline const QDate kBase(2025, 3, 31);
inline const QDate kInicio(2025, 3, 1);
inline const QDate kFim(2025, 3, 31);

// The report's filter over the book's period at its base date, the rest as
// the window starts.
inline payables::PayablesFilter filter()
{
    payables::PayablesFilter f;
    f.dataInicial = kInicio;
    f.dataFinal = kFim;
    f.dataBase = kBase;
    return f;
}

struct Payment {
    bool fatura = false;        // invoice payment (PAGAMENTO_FATURA)
    QDate data;
    int tipoBaixa = 1;          // 1 normal, 2 return, 9 offset ('V')
    double bruto = 0;
    double acrescimo1 = 0;
    double desconto2 = 0;
    double liquido = 0;
    QTime hora{0, 0};           // the moment of the day it was made, as real data has
};

struct Title {
    int chave = 0;
    int empresa = 1;
    QString especie = QStringLiteral("DUP");
    QString numero;
    int fornecedor = 100;
    std::optional<int> favorecido;
    QDate emissao;
    QDate vencimento;
    QDate vencimentoOriginal;
    std::optional<QDate> baixa;
    QTime horaBaixa{0, 0};      // the moment of the settlement day
    double valor = 0;
    double abatimento = 0;
    double taxaBoleto = 0;
    QChar aprovacao = QLatin1Char('A');
    QChar origem = QLatin1Char('M');
    QString observacao;
    QString custoObservacao;
    std::optional<int> banco;
    int indice = 1;
    std::vector<Payment> pagamentos;
    // Electronic payment item: none, sent without return (null) or returned.
    enum class Envio { Nenhum, SemRetorno, ComRetorno } envio = Envio::Nenhum;
};

struct Supplier {
    int codigo;
    QString razaoSocial;
    QString cgc;
    QString cgcMatriz;          // empty: none
    QString conta;              // ledger account, empty: none
    QString contaDescricao;
    QString bancoConta;         // "  Conta Bancária: ..." text, empty: none
};

const std::vector<Title>& titles();
const std::vector<Supplier>& suppliers();
const Title& title(int chave);
const Supplier* supplier(int codigo);   // null when the code names no supplier

// A database of the home holding the book, bound to the alias "Data_Base"
// as a host binds its session. `manySessions`: other sessions will open it
// (TestHome::openSession).
class Database {
public:
    explicit Database(testsupport::Home home = testsupport::Home::Embedded, bool manySessions = false);
    ~Database();
    testsupport::TestHome& erp() { return erp_; }

private:
    testsupport::TestHome erp_;
    db::Database alias_{QStringLiteral("Data_Base")};
};

// The book a suite's tests share: one at a time, since it holds the alias,
// made again when a test of the other home asks for it.
class SharedBook {
public:
    Database& on(testsupport::Home home)
    {
        if (!book_ || book_->erp().home() != home) {
            book_.reset();
            book_ = std::make_unique<Database>(home);
        }
        return *book_;
    }
    void reset() { book_.reset(); }

private:
    std::unique_ptr<Database> book_;
};

} // namespace book
