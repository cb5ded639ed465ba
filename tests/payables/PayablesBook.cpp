/*
 * Builds one fixed set of payable titles, payments and suppliers in memory and writes the same
 * values into an ERP test database. The lists are made once, on first use, and then shared by the
 * lookups and the inserts, so a test can work out its expectations from the very values the
 * database received. Constructing a Database fills the tables first and binds the alias
 * afterwards, and destruction releases the alias first. Titles are told apart by chave, which is
 * also their key in the database. Links between entries, such as a title's supplier or species,
 * are plain codes that the insert step has to match with rows of its own.
 */
#include "PayablesBook.h"

#include "platform/db/DateTime.h"
#include "platform/db/Driver.h"

#include <stdexcept>
#include <tuple>

namespace book {

namespace {

// Every date of the book falls in 2025, so dates are written as month and day, in that order: d(3,
// 10) is 10 March.
QDate d(int month, int day)
{
    return QDate(2025, month, day);
}

// The net amount is passed right after the gross one, but it is the last value in Payment. It is
// not calculated here, so the caller must keep it equal to gross plus acrescimo minus desconto.
// The time of day keeps its default unless it is set afterwards.
Payment titulo(QDate data, double bruto, double liquido, int tipo = 1, double acrescimo = 0, double desconto = 0)
{
    return Payment{false, data, tipo, bruto, acrescimo, desconto, liquido};
}

// Differs from titulo in the first flag, which later sends the payment to the invoice payment
// table. Surcharge and discount are zero here, so they are stored as NULL.
Payment fatura(QDate data, double bruto, double liquido, int tipo = 1)
{
    return Payment{true, data, tipo, bruto, 0, 0, liquido};
}

std::vector<Title> makeTitles()
{
    std::vector<Title> t;
    // The returned reference points into the vector and is invalid once the next title is added
    // and the vector grows. That is why each title is completed in its own block before add is
    // called again.
    auto add = [&t](int chave) -> Title& {
        Title& x = t.emplace_back();
        x.chave = chave;
        // The number follows from the key, so title 7 is "T7".
        x.numero = QStringLiteral("T%1").arg(chave);
        return x;
    };
    // Paid in part inside the period, still open at the base date: a "P" and
    // an "L" row. Values with more than two decimals are cut, never rounded.
    {
        Title& x = add(1);
        x.emissao = d(2, 1), x.vencimento = x.vencimentoOriginal = d(3, 10);
        x.valor = 1000, x.observacao = QStringLiteral("Compra de insumos"), x.custoObservacao = QStringLiteral("Centro 10");
        x.banco = 341, x.envio = Title::Envio::SemRetorno;
        // 400.009 + 1.237 - 0.5 gives the net 400.746. The third decimals are deliberate: cutting
        // 400.746 gives 400.74, while rounding would give 400.75.
        x.pagamentos = {titulo(d(3, 5), 400.009, 400.746, 1, 1.237, 0.5)};
    }
    // A title payment at midnight and an invoice payment that afternoon, on
    // one date, one type: one row of that day. Settled at that moment.
    {
        Title& x = add(2);
        x.especie = QStringLiteral("NF"), x.fornecedor = 200, x.origem = QLatin1Char('O');
        x.emissao = d(2, 15), x.vencimento = x.vencimentoOriginal = d(3, 15), x.baixa = d(3, 15);
        // Must equal the time of the invoice payment below, which is the one that completes the
        // title: 100 + 200 = 300.
        x.horaBaixa = QTime(17, 18);
        x.valor = 300, x.envio = Title::Envio::ComRetorno;
        Payment afternoon = fatura(d(3, 15), 200, 200);
        afternoon.hora = QTime(17, 18);
        x.pagamentos = {titulo(d(3, 15), 100, 100), afternoon};
    }
    // An abatement and the payment of the rest: the payment carries the marks
    // although the abatement's date is earlier.
    {
        Title& x = add(3);
        x.empresa = 2, x.origem = QLatin1Char('L');
        x.emissao = d(3, 2), x.vencimento = x.vencimentoOriginal = d(3, 20), x.baixa = d(3, 25);
        // The abatement lives on the title and has no payment of its own: 500 - 50 leaves the 450
        // paid below.
        x.valor = 500, x.abatimento = 50, x.taxaBoleto = 2.5;
        x.pagamentos = {titulo(d(3, 25), 450, 450)};
    }
    // An offset invoice payment ('V') settles the rest but is no liquidation.
    {
        Title& x = add(4);
        x.fornecedor = 200, x.origem = QLatin1Char('D');
        x.emissao = d(2, 20), x.vencimento = x.vencimentoOriginal = d(3, 12), x.baixa = d(3, 18);
        x.valor = 800;
        // 300 + 500 covers the 800 in full, but the second payment has type 9, which fill()
        // registers with TIPO 'V'.
        x.pagamentos = {titulo(d(3, 12), 300, 300), fatura(d(3, 18), 500, 500, 9)};
    }
    // Rejected: never listed.
    {
        Title& x = add(5);
        x.aprovacao = QLatin1Char('R');
        // Settled and fully paid, so the title would have both a due date and a payment to show if
        // its approval state were ignored.
        x.emissao = d(3, 1), x.vencimento = x.vencimentoOriginal = d(3, 10), x.baixa = d(3, 10);
        x.valor = 70;
        x.pagamentos = {titulo(d(3, 10), 70, 70)};
    }
    // Not approved yet: a pending row only with "pending approvals" or "both".
    {
        Title& x = add(6);
        x.empresa = 2, x.especie = QStringLiteral("NF"), x.fornecedor = 200, x.aprovacao = QLatin1Char('N');
        x.origem = QLatin1Char('O');
        x.emissao = d(3, 3), x.vencimento = x.vencimentoOriginal = d(3, 28);
        x.valor = 250;
    }
    // A payee that is no supplier; no remark at all.
    {
        Title& x = add(7);
        // No supplier has code 999, so supplier(999) returns null, while the title's own supplier
        // 200 exists.
        x.fornecedor = 200, x.favorecido = 999;
        x.emissao = d(3, 4), x.vencimento = x.vencimentoOriginal = d(3, 29);
        x.valor = 120;
    }
    // Original due date after the base date: not late. Remarks past 255
    // characters; a payee that is a supplier.
    {
        Title& x = add(8);
        x.empresa = 2, x.fornecedor = 300, x.favorecido = 100, x.origem = QLatin1Char('O');
        x.emissao = d(3, 5), x.vencimento = d(3, 20), x.vencimentoOriginal = d(4, 15);
        x.valor = 90;
        // The two remarks are stored in different tables, 200 characters on the title and 100 on
        // its cost row. Neither passes 255 alone; only together do they reach 300.
        x.observacao = QString(200, QLatin1Char('a'));
        x.custoObservacao = QString(100, QLatin1Char('b'));
    }
    // Awaiting approval by e-mail, due long after the period.
    {
        Title& x = add(9);
        x.especie = QStringLiteral("NF"), x.aprovacao = QLatin1Char('E'), x.origem = QLatin1Char('L');
        x.emissao = d(3, 6), x.vencimento = x.vencimentoOriginal = d(6, 30);
        x.valor = 60;
    }
    // Paid ten days late, by a return of goods, with interest.
    {
        Title& x = add(10);
        x.fornecedor = 300;
        x.emissao = d(2, 10), x.vencimento = x.vencimentoOriginal = d(3, 10), x.baixa = d(3, 20);
        x.valor = 200;
        // Gross 200 plus 3 of interest gives the net 203. Type 2 is the return of goods in fill().
        x.pagamentos = {titulo(d(3, 20), 200, 203, 2, 3)};
    }
    // Nothing left open, yet not settled: still pending at the base date.
    {
        Title& x = add(11);
        x.empresa = 2, x.origem = QLatin1Char('O');
        x.emissao = d(2, 25), x.vencimento = x.vencimentoOriginal = d(3, 25);
        x.valor = 100;
        // A discount of 1 makes the net 99 while the gross 100 still covers the whole value. baixa
        // stays unset, which is what keeps the title unsettled.
        x.pagamentos = {titulo(d(3, 10), 100, 99, 1, 0, 1)};
    }
    // A company the user may not see, a species the user may not use, an
    // origin outside the default ones.
    {
        Title& x = add(12);
        // Company 3 gets a row in EMPRESA but none in EMPRESA_USUARIO, which is what hides it from
        // the user.
        x.empresa = 3, x.emissao = d(3, 1), x.vencimento = x.vencimentoOriginal = d(3, 10), x.valor = 40;
    }
    {
        Title& x = add(13);
        // RES becomes species 3 in fill(), which is left out of the user's species.
        x.especie = QStringLiteral("RES"), x.emissao = d(3, 1), x.vencimento = x.vencimentoOriginal = d(3, 10);
        x.valor = 45;
    }
    {
        Title& x = add(14);
        x.origem = QLatin1Char('P'), x.emissao = d(3, 1), x.vencimento = x.vencimentoOriginal = d(3, 10);
        x.valor = 55;
    }
    // Paid only after the base date.
    {
        Title& x = add(15);
        x.emissao = d(2, 1), x.vencimento = x.vencimentoOriginal = d(3, 15);
        x.valor = 400;
        x.pagamentos = {titulo(d(4, 5), 100, 100)};
    }
    // Issued in the period, due after it, in another index, paid in part.
    {
        Title& x = add(16);
        x.empresa = 2, x.especie = QStringLiteral("NF"), x.indice = 2, x.envio = Title::Envio::SemRetorno;
        x.emissao = d(3, 10), x.vencimento = x.vencimentoOriginal = d(4, 20);
        x.valor = 150;
        // 50 of 150 is paid, so 100 stays open.
        x.pagamentos = {titulo(d(3, 20), 50, 50)};
    }
    return t;
}

// The order matters: fill() pairs these entries by position with its bank details. The last text
// of each entry is the bank account as the report words it and has to agree with those details,
// for instance 341, 1234, 5, 99887, 0 for the first. Supplier 100 names itself as parent, 300
// names 100, and 200 has none.
std::vector<Supplier> makeSuppliers()
{
    return {
        {100, QStringLiteral("ALFA LTDA"), QStringLiteral("11111111000191"), QStringLiteral("11111111000191"),
         QStringLiteral("2.1.1.01"), QStringLiteral("FORNECEDORES NACIONAIS"),
         QStringLiteral("  Conta Bancária: 341/1234-5/99887-0")},
        {200, QStringLiteral("BETA SA"), QStringLiteral("22222222000191"), QString(), QString(), QString(), QString()},
        {300, QStringLiteral("GAMA ME"), QStringLiteral("33333333000191"), QStringLiteral("11111111000191"),
         QStringLiteral("2.1.1.02"), QStringLiteral("FORNECEDORES DE SERVIÇOS"),
         QStringLiteral("  Conta Bancária: 1/0001/123")},
    };
}

// A value bound to a statement of the book, with its type: the server plans
// every parameter with its type, also a null one.
struct Value {
    db::ParamType type = db::ParamType::Unknown;
    db::Variant value = db::Variant::null();
};

// Integer keys also go through here and are bound as Float, like the amounts.
Value number(double v)
{
    return {db::ParamType::Float, db::Variant::fromDouble(v)};
}

// An empty text binds NULL, as it does for the ERP.
Value text(const QString& v)
{
    return {db::ParamType::Text, v.isEmpty() ? db::Variant::null() : db::Variant::fromString(v)};
}

// Binds the date alone, without a time of day; use moment() where the hour counts.
Value day(const QDate& date)
{
    return {db::ParamType::DateTime, db::Variant::fromDateTime(db::toDays(date))};
}

Value moment(const QDate& date, const QTime& time)
{
    return {db::ParamType::DateTime, db::Variant::fromDateTime(db::toDays(QDateTime(date, time)))};
}

// A missing number is still bound as Float, so the parameter has the same type with or without a
// value.
Value optional(const std::optional<int>& v)
{
    return v ? number(*v) : Value{db::ParamType::Float, db::Variant::null()};
}

Value nullOf(db::ParamType type)
{
    return {type, db::Variant::null()};
}

// Runs one statement of the ERP's dialect with its values bound to :P1, :P2...
void exec(db::Connection& db, const char* sql, const std::vector<Value>& values = {})
{
    // Parameters are named by position, counting from 1 and without the colon: values[0] is P1. A
    // statement may repeat a name, which then takes the same value in both places.
    std::vector<db::BoundParam> params;
    for (std::size_t i = 0; i < values.size(); ++i)
        params.push_back({QStringLiteral("P%1").arg(i + 1), values[i].type, values[i].value});
    db.execute(QString::fromUtf8(sql), params);
}

// Inserts companies, species, payment types, banks and accounts before the suppliers and titles
// that refer to them, and each title before its costs, payments and electronic items. Keep that
// order when adding rows.
void fill(db::Connection& db)
{
    for (int c : {1, 2, 3})
        exec(db, "INSERT INTO VELTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (:P1, :P2, :P3)",
             {number(c), text(QStringLiteral("EMPRESA %1").arg(c)), text(QStringLiteral("0000000000000%1").arg(c))});
    // Only these two companies are granted to the user; company 3 stays without a grant for title
    // 12.
    for (int c : {1, 2})
        exec(db, "INSERT INTO VELTA.EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES ('VELTA', :P1)", {number(c)});

    const char* species[][2] = {{"DUP", "DUPLICATA"}, {"NF", "NOTA FISCAL"}, {"RES", "RESTRITA"}};
    for (int i = 0; i < 3; ++i)
        exec(db,
             "INSERT INTO VELTA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) "
             "VALUES (:P1, :P2, :P3)",
             {number(i + 1), text(QString::fromLatin1(species[i][0])), text(QString::fromLatin1(species[i][1]))});
    // The ids are those given by the loop above: 1 is DUP and 2 is NF.
    for (int especie : {1, 2})
        exec(db, "INSERT INTO VELTA_FIN.ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO, USUARIO) VALUES (:P1, 'VELTA')",
             {number(especie)});
    const std::tuple<int, const char*, const char*> baixas[] = {
        {1, "PAGAMENTO", "N"}, {2, "DEVOLUÇÃO", "D"}, {9, "COMPENSAÇÃO", "V"}};
    // Descriptions hold accented letters and are read as UTF-8; read as Latin-1, each such letter
    // would turn into two characters. The codes are plain ASCII, so either reading works.
    for (const auto& [codigo, descricao, tipo] : baixas)
        exec(db, "INSERT INTO VELTA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO) VALUES (:P1, :P2, :P3)",
             {number(codigo), text(QString::fromUtf8(descricao)), text(QString::fromLatin1(tipo))});
    const std::pair<int, const char*> bancos[] = {{1, "BANCO DO BRASIL"}, {341, "ITAÚ"}};
    for (const auto& [codigo, nome] : bancos)
        exec(db, "INSERT INTO VELTA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (:P1, :P2)",
             {number(codigo), text(QString::fromUtf8(nome))});
    exec(db, "INSERT INTO VELTA_FIN.INDICE (CODIGO_INDICE, DESCRICAO) VALUES (2, 'IGP-M')");

    const std::pair<const char*, const char*> contas[] = {{"2.1.1.01", "FORNECEDORES NACIONAIS"},
                                                          {"2.1.1.02", "FORNECEDORES DE SERVIÇOS"}};
    for (const auto& [codigo, descricao] : contas)
        exec(db, "INSERT INTO VELTA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, DESCRICAO) VALUES (:P1, :P2)",
             {text(QString::fromLatin1(codigo)), text(QString::fromUtf8(descricao))});
    const std::pair<int, const char*> entidades[] = {{1, "ALFA"}, {2, "BETA"}, {3, "GAMA"}};
    for (const auto& [id, nome] : entidades)
        exec(db, "INSERT INTO VELTA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (:P1, :P2)",
             {number(id), text(QString::fromLatin1(nome))});

    struct Bank {
        std::optional<int> banco;
        QString agencia, digitoAgencia, conta, digitoConta;
    };
    // One entry per supplier, in the order of makeSuppliers(). A new supplier needs an entry here
    // too, since the loop below indexes this array by the supplier's position. The empty second
    // entry stores NULL in all bank columns of supplier 200.
    const Bank banks[] = {{341, "1234", "5", "99887", "0"}, {}, {1, "0001", {}, "123", {}}};
    for (std::size_t i = 0; i < suppliers().size(); ++i) {
        const Supplier& s = suppliers()[i];
        const Bank& b = banks[i];
        exec(db,
             "INSERT INTO VELTA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, CGC_MATRIZ, ID_ENTIDADE, "
             "CODIGO_CONTA_CONTABIL, CODIGO_BANCO, CODIGO_AGENCIA, DIGITO_AGENCIA, CONTA_CORRENTE_FORNECEDOR, "
             "DIGITO_CONTA_CORRENTE) VALUES (:P1, :P2, :P3, :P4, :P5, :P6, :P7, :P8, :P9, :P10, :P11)",
             {number(s.codigo), text(s.razaoSocial), text(s.cgc), text(s.cgcMatriz), number(double(i + 1)),
              text(s.conta), optional(b.banco), text(b.agencia), text(b.digitoAgencia), text(b.conta),
              text(b.digitoConta)});
    }

    // Numbers the payments across both payment tables, so an id is not repeated between them:
    // title 1 uses 1, and title 2 uses 2 for its title payment and 3 for its invoice payment.
    int payment = 0;
    for (const Title& t : titles()) {
        // Any species other than DUP and NF falls to 3, so a new species in makeTitles() needs a
        // case here.
        const int especie = t.especie == QLatin1String("DUP") ? 1 : t.especie == QLatin1String("NF") ? 2 : 3;
        // :P2 appears twice, so the company and the local company are the same for each title.
        // From there on the parameter numbers run one behind the column positions.
        exec(db,
             "INSERT INTO VELTA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, "
             "SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO, CODIGO_FORNECEDOR, CODIGO_FAVORECIDO, DATA_EMISSAO, "
             "DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, DATA_BAIXA, VALOR, ABATIMENTO, TAXA_BOLETO, "
             "CODIGO_INDICE, CODIGO_BANCO, SITUACAO_APROVACAO, ORIGEM, OBSERVACAO) "
             "VALUES (:P1, :P2, :P2, :P3, :P4, :P5, :P6, :P7, :P8, :P9, :P10, :P11, :P12, :P13, :P14, :P15, :P16, "
             ":P17, :P18)",
             {number(t.chave), number(t.empresa), number(especie), text(t.numero), number(t.fornecedor),
              optional(t.favorecido), day(t.emissao), day(t.vencimento), day(t.vencimentoOriginal),
              t.baixa ? moment(*t.baixa, t.horaBaixa) : nullOf(db::ParamType::DateTime), number(t.valor),
              number(t.abatimento), number(t.taxaBoleto), number(t.indice), optional(t.banco),
              text(QString(t.aprovacao)), text(QString(t.origem)), text(t.observacao)});
        // A title without a cost remark gets no cost row at all. Otherwise a single row carries
        // the title's full value.
        if (!t.custoObservacao.isEmpty())
            exec(db,
                 "INSERT INTO VELTA_FIN.CUSTO_TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_CUSTO, CENTRO_CUSTO, "
                 "VALOR, OBSERVACAO) VALUES (:P1, 1, 'CC10', :P2, :P3)",
                 {number(t.chave), number(t.valor), text(t.custoObservacao)});
        for (const Payment& p : t.pagamentos) {
            ++payment;
            // Both statements number their parameters in the same order, so one list of values
            // serves either table. The invoice number is a constant in the text and takes no
            // parameter.
            const char* sql = p.fatura
                                  ? "INSERT INTO VELTA_FIN.PAGAMENTO_FATURA (SEQUENCIAL_PAGAMENTO_FATURA, "
                                    "SEQUENCIAL_FATURA, SEQUENCIAL_TITULO_PAGAR, DATA, CODIGO_TIPO_BAIXA, VALOR_BRUTO, "
                                    "ACRESCIMO1, DESCONTO2, VALOR_LIQUIDO) VALUES (:P1, 77, :P2, :P3, :P4, :P5, :P6, "
                                    ":P7, :P8)"
                                  : "INSERT INTO VELTA_FIN.PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO_TITULO, "
                                    "SEQUENCIAL_TITULO_PAGAR, DATA, CODIGO_TIPO_BAIXA, VALOR_BRUTO, ACRESCIMO1, "
                                    "DESCONTO2, VALOR_LIQUIDO) VALUES (:P1, :P2, :P3, :P4, :P5, :P6, :P7, :P8)";
            exec(db, sql,
                 {number(payment), number(t.chave), moment(p.data, p.hora), number(p.tipoBaixa), number(p.bruto),
                  p.acrescimo1 != 0 ? number(p.acrescimo1) : nullOf(db::ParamType::Float),
                  p.desconto2 != 0 ? number(p.desconto2) : nullOf(db::ParamType::Float), number(p.liquido)});
        }
        // At most one item is written per title, so the title's key can serve as the item's key
        // too. Without a return the row exists with RETORNO NULL, which differs from having no
        // row.
        if (t.envio != Title::Envio::Nenhum)
            exec(db,
                 "INSERT INTO VELTA_FIN.ITEM_PAGAMENTO_ELETRONICO (SEQUENCIAL_ITEM_PAGAMENTO, "
                 "SEQUENCIAL_TITULO_PAGAR, CODIGO_BANCO, DATA_ENVIO, RETORNO) VALUES (:P1, :P1, 341, :P2, :P3)",
                 {number(t.chave), day(t.emissao),
                  t.envio == Title::Envio::ComRetorno ? text(QStringLiteral("00")) : nullOf(db::ParamType::Text)});
    }
}

} // namespace

const std::vector<Title>& titles()
{
    // Built on the first call and kept until the program ends, so references and pointers to its
    // elements stay valid between calls.
    static const std::vector<Title> all = makeTitles();
    return all;
}

const std::vector<Supplier>& suppliers()
{
    static const std::vector<Supplier> all = makeSuppliers();
    return all;
}

const Title& title(int chave)
{
    for (const Title& t : titles()) {
        if (t.chave == chave)
            return t;
    }
    // An unknown key is a mistake in the test, so it throws, unlike supplier(), where a missing
    // code is an expected answer.
    throw std::out_of_range("no such title");
}

// The pointer refers to the shared list and must not be deleted. Null means that no supplier has
// this code, as with the payee of title 7.
const Supplier* supplier(int codigo)
{
    for (const Supplier& s : suppliers()) {
        if (s.codigo == codigo)
            return &s;
    }
    return nullptr;
}

Database::Database(testsupport::Home home, bool manySessions)
    : erp_(home, {testsupport::TestHome::Holds::ErpObjects, 0, QDate::currentDate(), manySessions})
{
    // Runs before the alias is bound, so queries through the alias find the complete book. If an
    // insert throws, the alias has not been bound yet.
    fill(erp_.connection());
    alias_.bind(&erp_.handle());
}

Database::~Database()
{
    // The destructor's body runs before the members are destroyed, so the alias lets go of the
    // handle while erp_ still exists.
    alias_.unbind();
}

} // namespace book
