#include "DemoData.h"

#include "Accounts.h"
#include "Cnpj.h"
#include "DemoLogo.h"
#include "ErpDatabase.h"
#include "Routines.h"
#include "SplitMix64.h"

#include "platform/db/DateTime.h"
#include "platform/db/Error.h"

#include <QByteArray>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace erpdb {

namespace {

// A NULL in a row of Insert.
struct Null {};

// One prepared INSERT, run once per row.
class Insert {
public:
    Insert(sqlite3* db, const char* sql) : db_(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt_);
            throwRecursiveSqlError(db);
        }
    }
    ~Insert() { sqlite3_finalize(stmt_); }
    Insert(const Insert&) = delete;
    Insert& operator=(const Insert&) = delete;

    template <typename... Values>
    void row(const Values&... values)
    {
        int index = 1;
        (bindOne(index++, values), ...);
        const int rc = sqlite3_step(stmt_);
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        if (rc != SQLITE_DONE)
            throwRecursiveSqlError(db_);
    }

private:
    void bindOne(int i, Null) { sqlite3_bind_null(stmt_, i); }
    void bindOne(int i, int v) { sqlite3_bind_int64(stmt_, i, v); }
    void bindOne(int i, int64_t v) { sqlite3_bind_int64(stmt_, i, v); }
    void bindOne(int i, double v) { sqlite3_bind_double(stmt_, i, v); }
    void bindOne(int i, const std::optional<double>& v)
    {
        v ? bindOne(i, *v) : bindOne(i, Null{});
    }
    void bindOne(int i, const char* v) { sqlite3_bind_text(stmt_, i, v, -1, SQLITE_TRANSIENT); }
    // Empty texts are NULL in this database.
    void bindOne(int i, const QString& v)
    {
        if (v.isEmpty())
            return bindOne(i, Null{});
        const QByteArray utf8 = v.toUtf8();
        sqlite3_bind_text(stmt_, i, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
    }
    void bindOne(int i, const QByteArray& blob)
    {
        sqlite3_bind_blob(stmt_, i, blob.constData(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
    }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

double money(int64_t cents)
{
    return static_cast<double>(cents) / 100.0;
}

template <typename T, size_t N>
const T& pick(SplitMix64& rng, const std::array<T, N>& items)
{
    return items[static_cast<size_t>(rng.between(0, N - 1))];
}

struct Company {
    int code;
    int head;           // 0 for a head office
    const char* name;
    const char* city;
    const char* uf;
    uint32_t colour;
};

constexpr std::array<Company, 5> kCompanies = {{
    {1, 0, "VELTA ALIMENTOS S/A", "São Paulo", "SP", 0x1f4e79},
    {2, 1, "VELTA ALIMENTOS S/A - FILIAL CAMPINAS", "Campinas", "SP", 0x1f4e79},
    {3, 1, "VELTA ALIMENTOS S/A - FILIAL CURITIBA", "Curitiba", "PR", 0x1f4e79},
    {10, 0, "VELTA LOGÍSTICA E TRANSPORTES LTDA", "Recife", "PE", 0x7a2e0e},
    {11, 10, "VELTA LOGÍSTICA E TRANSPORTES LTDA - FILIAL NATAL", "Natal", "RN", 0x7a2e0e},
}};

struct Bank {
    int code;
    const char* name;
};

constexpr std::array<Bank, 8> kBanks = {{
    {1, "BANCO DO BRASIL S.A."},
    {33, "BANCO SANTANDER (BRASIL) S.A."},
    {104, "CAIXA ECONÔMICA FEDERAL"},
    {237, "BANCO BRADESCO S.A."},
    {341, "ITAÚ UNIBANCO S.A."},
    {422, "BANCO SAFRA S.A."},
    {748, "BANCO COOPERATIVO SICREDI S.A."},
    {756, "BANCO COOPERATIVO DO BRASIL S.A."},
}};

struct Species {
    int id;
    const char* code;
    const char* description;
};

constexpr std::array<Species, 9> kSpecies = {{
    {1, "DP", "DUPLICATA"},
    {2, "NF", "NOTA FISCAL"},
    {3, "BOL", "BOLETO BANCÁRIO"},
    {4, "REC", "RECIBO"},
    {5, "ADT", "ADIANTAMENTO A FORNECEDOR"},
    {6, "FOL", "FOLHA DE PAGAMENTO"},
    {7, "CTR", "CONTRATO"},
    {8, "IMP", "IMPOSTOS E TAXAS"},
    {9, "PRV", "PREVISÃO DE PAGAMENTO"},
}};

// Species each further user works with (the admin works with all).
struct SpeciesUser {
    const char* user;
    std::array<int, 7> species;  // 0 ends the list
};

constexpr std::array<SpeciesUser, 2> kSpeciesUsers = {{
    {kRestrictedUser, {1, 2, 3, 4, 5, 7, 9}},
    {"COMPRAS", {1, 2, 3, 0, 0, 0, 0}},
}};

struct IndexDef {
    int code;
    const char* description;
    const char* symbol;
    double start;
    double drift;   // per day
    double noise;   // per day, relative
};

// Index 1 (the Real) is seeded by the schema itself.
constexpr std::array<IndexDef, 4> kIndexes = {{
    {2, "IGP-M", "IGPM", 1.0, 0.00018, 0.0004},
    {3, "IPCA", "IPCA", 1.0, 0.00013, 0.0001},
    {4, "DÓLAR COMERCIAL", "USD", 4.95, 0.00002, 0.006},
    {5, "EURO", "EUR", 5.38, 0.00001, 0.005},
}};

struct SettlementType {
    int code;
    const char* description;
    const char* kind;
};

constexpr int kTipoNormal = 1;
constexpr int kTipoCartorio = 2;
constexpr int kTipoDevolucao = 3;
constexpr int kTipoCompensacao = 4;
constexpr int kTipoEletronico = 5;

constexpr std::array<SettlementType, 5> kSettlementTypes = {{
    {kTipoNormal, "PAGAMENTO NORMAL", "N"},
    {kTipoCartorio, "PAGAMENTO EM CARTÓRIO", "N"},
    {kTipoDevolucao, "DEVOLUÇÃO DE MERCADORIA", "D"},
    {kTipoCompensacao, "COMPENSAÇÃO DE CRÉDITO", "V"},
    {kTipoEletronico, "PAGAMENTO ELETRÔNICO", "N"},
}};

struct Account {
    const char* code;
    const char* description;
    const char* kind;
};

constexpr std::array<Account, 14> kAccounts = {{
    {"2", "PASSIVO", "S"},
    {"2.1", "PASSIVO CIRCULANTE", "S"},
    {"2.1.1", "OBRIGAÇÕES COM FORNECEDORES", "S"},
    {"2.1.1.01.0001", "FORNECEDORES NACIONAIS", "A"},
    {"2.1.1.01.0002", "FORNECEDORES DE SERVIÇOS", "A"},
    {"2.1.1.01.0003", "FORNECEDORES DE MATÉRIA-PRIMA", "A"},
    {"2.1.1.01.0004", "FORNECEDORES DE EMBALAGENS", "A"},
    {"2.1.1.01.0005", "FRETES A PAGAR", "A"},
    {"2.1.1.01.0006", "ALUGUÉIS A PAGAR", "A"},
    {"2.1.1.01.0007", "ENERGIA E TELECOMUNICAÇÕES", "A"},
    {"2.1.1.01.0008", "MANUTENÇÃO E CONSERVAÇÃO", "A"},
    {"2.1.1.02.0001", "FORNECEDORES ESTRANGEIROS", "A"},
    {"2.1.2.01.0001", "SALÁRIOS A PAGAR", "A"},
    {"2.1.3.01.0001", "IMPOSTOS A RECOLHER", "A"},
}};
constexpr int kFirstAnalyticAccount = 3;

constexpr std::array<const char*, 12> kNameStarts = {
    "COMERCIAL", "DISTRIBUIDORA", "INDÚSTRIA", "TRANSPORTADORA", "AGROPECUÁRIA", "CONSTRUTORA",
    "METALÚRGICA", "EMBALAGENS", "SERVIÇOS", "ATACADO", "LOGÍSTICA", "TECNOLOGIA"};
constexpr std::array<const char*, 20> kNameMiddles = {
    "SANTA CLARA", "SÃO JOÃO", "BOA VISTA", "PAULISTA", "MINEIRA", "DO VALE", "ATLÂNTICO", "PIONEIRA",
    "UNIÃO", "ESTRELA", "HORIZONTE", "NOVA ERA", "CAMPO BELO", "RIO BRANCO", "AURORA", "IPÊ",
    "PLANALTO", "LITORAL", "SERRANA", "CENTRAL"};
constexpr std::array<const char*, 4> kNameEnds = {"LTDA", "S/A", "EIRELI", "ME"};

constexpr std::array<const char*, 12> kCities = {
    "São Paulo", "Campinas", "Curitiba", "Recife", "Natal", "Belo Horizonte", "Porto Alegre",
    "Goiânia", "Salvador", "Joinville", "Ribeirão Preto", "Londrina"};
constexpr std::array<const char*, 12> kCityUf = {"SP", "SP", "PR", "PE", "RN", "MG", "RS", "GO", "BA", "SC", "SP", "PR"};

constexpr std::array<const char*, 10> kRemarks = {
    "Pagamento conforme pedido de compra",
    "Negociado prazo adicional com o fornecedor",
    "Aguardando nota fiscal de serviço",
    "Título referente a frete de retorno",
    "Pagar somente após conferência do recebimento",
    "Parcela de contrato anual de manutenção",
    "Reembolso de despesas de viagem",
    "Compra emergencial autorizada pela diretoria",
    "Desconto comercial concedido na negociação",
    "Retenção de ISS conforme legislação municipal"};

constexpr std::array<const char*, 8> kCostRemarks = {
    "Rateio administrativo", "Centro de custo da produção", "Despesa comercial", "Manutenção de frota",
    "Projeto de expansão", "Despesa de TI", "Logística de distribuição", "Qualidade e laboratório"};

constexpr std::array<const char*, 8> kCostCentres = {"1.01", "1.02", "2.01", "2.02", "3.01", "3.02", "4.01", "5.01"};

// Remarks longer than the 255 characters a report line keeps: a title's own,
// and one that passes the limit only with its cost remarks.
constexpr std::array<const char*, 2> kLongRemarks = {
    "Pagamento condicionado à entrega integral do pedido de compra 4512/2024. O fornecedor "
    "comprometeu-se a substituir as peças avariadas no transporte sem custo adicional; caso a "
    "substituição não ocorra até o vencimento, reter 10% do valor até a conclusão da vistoria técnica "
    "e comunicar o setor de suprimentos, que acompanha a negociação com a transportadora.",
    "Título negociado em reunião com a diretoria financeira: prazo estendido em razão da sazonalidade "
    "das vendas. Conferir a nota fiscal de serviço antes da liberação e anexar o comprovante ao processo."};

// Cost remarks that fill much of their column (255 characters at most).
constexpr std::array<const char*, 2> kLongCostRemarks = {
    "Rateio entre os centros de produção e de manutenção conforme a planilha de apropriação de custos "
    "aprovada pela controladoria para o exercício corrente",
    "Despesa de implantação do sistema de rastreabilidade de lotes, a ser capitalizada após a conclusão "
    "do projeto de expansão da unidade fabril"};

struct Supplier {
    int code;
    QString cnpj;
};

// Shares of approval states and origins among the titles.
constexpr std::array<char, 5> kStates = {'A', 'N', 'V', 'E', 'R'};
constexpr std::array<double, 5> kStateShare = {0.75, 0.10, 0.05, 0.05, 0.05};
constexpr std::array<char, 7> kOrigins = {'A', 'T', 'O', 'L', 'M', 'D', 'P'};
constexpr std::array<double, 7> kOriginShare = {0.07, 0.08, 0.10, 0.10, 0.45, 0.15, 0.05};

// Titles shaped to hold each case the payables report must handle, so that
// even a small database has every one; they follow the titles that cover
// every approval state and origin.
enum class Showcase {
    None,
    LongRemark,              // the title's remark alone passes 255 characters
    LongRemarks,             // the title's and the cost remarks pass it together
    FullyAbated,             // abatement = face value: nothing open, never settled
    SettledToday,            // paid in full today: settled after today's start
    OffsetTitlePayment,      // a title payment of an offset type ('V')
    OffsetInvoicePayment,    // an invoice payment of an offset type
    TitleAndInvoiceSameDay,  // a title payment and an invoice payment, one date and type
    GoneSupplier,            // a supplier that no longer exists
    PayeeSupplier,           // a payee that is a supplier
    PayeeNoSupplier,         // a payee that is no supplier
    SentAndReturned,         // electronic payment answered by the bank, title settled
    SentAwaitingReturn,      // electronic payment awaiting the bank's answer
};

constexpr std::array<Showcase, 12> kShowcases = {
    Showcase::LongRemark,      Showcase::LongRemarks,        Showcase::FullyAbated,
    Showcase::SettledToday,    Showcase::OffsetTitlePayment, Showcase::OffsetInvoicePayment,
    Showcase::TitleAndInvoiceSameDay,
    Showcase::GoneSupplier,    Showcase::PayeeSupplier,      Showcase::PayeeNoSupplier,
    Showcase::SentAndReturned, Showcase::SentAwaitingReturn,
};
constexpr int kFirstShowcase = static_cast<int>(kOrigins.size());

template <size_t N>
size_t weighted(SplitMix64& rng, const std::array<double, N>& shares)
{
    double u = rng.unit();
    for (size_t i = 0; i < N; ++i) {
        if (u < shares[i])
            return i;
        u -= shares[i];
    }
    return N - 1;
}

// Species that fit a title's origin.
int speciesForOrigin(SplitMix64& rng, char origin)
{
    switch (origin) {
    case 'A': return 5;
    case 'T': return 7;
    case 'L': return 6;
    case 'P': return 9;
    case 'D': return std::array<int, 3>{4, 8, 3}[static_cast<size_t>(rng.between(0, 2))];
    default: return std::array<int, 3>{1, 2, 3}[static_cast<size_t>(rng.between(0, 2))];
    }
}

class DemoGenerator {
public:
    DemoGenerator(sqlite3* db, const DemoOptions& options)
        : db_(db), options_(options), rng_(options.seed), today_(db::toDays(options.today))
    {
    }

    void run()
    {
        companies();
        usersAndPermissions();
        ledgerAccounts();
        banks();
        species();
        settlementTypes();
        indexes();
        suppliers();
        titles();
        inconsistencies();
    }

private:
    void companies()
    {
        Insert ins(db_, "INSERT INTO VELTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CGC,"
                        " CODIGO_EMPRESA_MATRIZ, CIDADE, UF, LOGOTIPO) VALUES (?,?,?,?,?,?,?,?)");
        int establishment = 0;
        for (const Company& c : kCompanies) {
            establishment = c.head == 0 ? 1 : establishment + 1;
            const int root = 12345000 + (c.head == 0 ? c.code : c.head);
            ins.row(c.code, c.name, QString::fromUtf8(c.name).section(QLatin1Char(' '), 0, 1), makeCnpj(root, establishment),
                    c.head == 0 ? std::optional<double>() : std::optional<double>(c.head), c.city, c.uf,
                    demoLogoPng(c.colour, c.code));
        }
    }

    // The admin sees every company; FINANCEIRO the first group's, COMPRAS
    // the head office only. FINANCEIRO may log in when given a password.
    void usersAndPermissions()
    {
        const QString admin = options_.adminUser.toUpper();
        if (!options_.restrictedPassword.isEmpty()) {
            if (admin == QLatin1String(kRestrictedUser))
                throw db::Error(QStringLiteral("A conta %1 é a conta restrita do banco de demonstração; "
                                               "escolha outro nome para o administrador.").arg(admin));
            Accounts(db_).storeUser(QLatin1String(kRestrictedUser), options_.restrictedPassword,
                                    QStringLiteral("Financeiro (acesso restrito)"), HashCost::Demo);
        }
        Insert ins(db_, "INSERT INTO VELTA.EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES (?,?)");
        for (const Company& c : kCompanies) {
            ins.row(admin, c.code);
            if (c.code < 10)
                ins.row(kRestrictedUser, c.code);
        }
        ins.row("COMPRAS", 1);
    }

    void ledgerAccounts()
    {
        Insert ins(db_, "INSERT INTO VELTA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, DESCRICAO, TIPO) VALUES (?,?,?)");
        for (const Account& a : kAccounts)
            ins.row(a.code, a.description, a.kind);
    }

    void banks()
    {
        Insert bank(db_, "INSERT INTO VELTA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (?,?)");
        for (const Bank& b : kBanks)
            bank.row(b.code, b.name);
        Insert account(db_, "INSERT INTO VELTA_FIN.CONTA_BANCARIA (SEQUENCIAL_CONTA_BANCARIA, CODIGO_EMPRESA,"
                            " CODIGO_BANCO, CODIGO_AGENCIA, CONTA_CORRENTE, DIGITO_CONTA_CORRENTE) VALUES (?,?,?,?,?,?)");
        int seq = 0;
        for (const Company& c : kCompanies) {
            for (int k = 0; k < 2; ++k) {
                const Bank& b = kBanks[static_cast<size_t>((c.code + 3 * k) % kBanks.size())];
                ++seq;
                account.row(seq, c.code, b.code, QStringLiteral("%1").arg(rng_.between(100, 9999), 4, 10, QLatin1Char('0')),
                            QString::number(rng_.between(10000, 999999)), QString::number(rng_.between(0, 9)));
                companyBanks_.push_back(b.code);
            }
        }
    }

    void species()
    {
        Insert sp(db_, "INSERT INTO VELTA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO)"
                       " VALUES (?,?,?)");
        Insert user(db_, "INSERT INTO VELTA_FIN.ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO, USUARIO) VALUES (?,?)");
        for (const Species& s : kSpecies) {
            sp.row(s.id, s.code, s.description);
            user.row(s.id, options_.adminUser.toUpper());
        }
        for (const SpeciesUser& u : kSpeciesUsers) {
            for (int id : u.species) {
                if (id != 0)
                    user.row(id, u.user);
            }
        }
    }

    void settlementTypes()
    {
        Insert ins(db_, "INSERT INTO VELTA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO) VALUES (?,?,?)");
        for (const SettlementType& t : kSettlementTypes)
            ins.row(t.code, t.description, t.kind);
    }

    // Daily quotations from before the oldest title up to today: index 1
    // stays at 1, the others walk.
    void indexes()
    {
        Insert index(db_, "INSERT INTO VELTA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, SIGLA) VALUES (?,?,?)");
        Insert quote(db_, "INSERT INTO VELTA_FIN.MOVIMENTO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (?,?,?)");
        for (double day = firstDay(); day <= today_; ++day)
            quote.row(1, day, 1.0);
        for (const IndexDef& def : kIndexes) {
            index.row(def.code, def.description, def.symbol);
            double value = def.start;
            for (double day = firstDay(); day <= today_; ++day) {
                quote.row(def.code, day, std::round(value * 1e8) / 1e8);
                value *= 1.0 + def.drift + def.noise * (rng_.unit() * 2.0 - 1.0);
            }
        }
    }

    // Suppliers, about one for every 25 titles, a tenth of them in groups
    // under a parent company (CGC_MATRIZ), each with its entity.
    void suppliers()
    {
        Insert entity(db_, "INSERT INTO VELTA_VEN.ENTIDADE (ID_ENTIDADE, NOME, TIPO_PESSOA, CNPJ_CPF, CIDADE, UF)"
                           " VALUES (?,?,'J',?,?,?)");
        Insert supplier(db_, "INSERT INTO VELTA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, NOME_FANTASIA, CGC,"
                             " CGC_MATRIZ, ID_ENTIDADE, CODIGO_CONTA_CONTABIL, CODIGO_BANCO, CODIGO_AGENCIA,"
                             " DIGITO_AGENCIA, CONTA_CORRENTE_FORNECEDOR, DIGITO_CONTA_CORRENTE)"
                             " VALUES (?,?,?,?,?,?,?,?,?,?,?,?)");
        const int count = std::max(40, options_.titles / 25);
        int root = 0;
        int establishment = 0;
        int branchesLeft = 0;
        QString parent;
        QString groupName;
        for (int i = 0; i < count; ++i) {
            const int code = 1000 + i * 7;
            if (branchesLeft > 0) {
                --branchesLeft;
                ++establishment;
            } else {
                // Roots are distinct: 1000003 is prime to 10^8.
                root = static_cast<int>((static_cast<int64_t>(i) * 1000003 + 12345678) % 100000000);
                establishment = 1;
                // The first one heads a group, so that every database has one.
                const bool group = rng_.chance(0.04) || i == 0;
                branchesLeft = group ? static_cast<int>(rng_.between(1, 3)) : 0;
                groupName = QStringLiteral("%1 %2 %3")
                                .arg(QString::fromUtf8(pick(rng_, kNameStarts)), QString::fromUtf8(pick(rng_, kNameMiddles)),
                                     QString::fromUtf8(pick(rng_, kNameEnds)));
            }
            const QString cnpj = makeCnpj(root, establishment);
            if (establishment == 1)
                parent = branchesLeft > 0 ? cnpj : QString();
            const QString name = establishment == 1 ? groupName
                                                    : groupName + QStringLiteral(" - FILIAL %1").arg(establishment);
            const size_t city = static_cast<size_t>(rng_.between(0, kCities.size() - 1));
            entity.row(i + 1, name, cnpj, kCities[city], kCityUf[city]);

            const Account& account = kAccounts[static_cast<size_t>(rng_.between(kFirstAnalyticAccount, kAccounts.size() - 1))];
            const bool hasBank = rng_.chance(0.7);
            const Bank& bank = pick(rng_, kBanks);
            supplier.row(code, name, name.section(QLatin1Char(' '), 0, 1), cnpj, parent, i + 1, account.code,
                         hasBank ? std::optional<double>(bank.code) : std::nullopt,
                         hasBank ? QStringLiteral("%1").arg(rng_.between(1, 9999), 4, 10, QLatin1Char('0')) : QString(),
                         hasBank && rng_.chance(0.6) ? QString::number(rng_.between(0, 9)) : QString(),
                         hasBank ? QString::number(rng_.between(1000, 99999999)) : QString(),
                         hasBank && rng_.chance(0.9) ? QString::number(rng_.between(0, 9)) : QString());
            suppliers_.push_back({code, cnpj});
        }
    }

    struct Payment {
        double date;   // a whole day; an invoice payment may carry its time of day
        int tipo;
        int64_t bruto;
        int64_t interest = 0;
        int64_t fine = 0;
        int64_t discount = 0;
        int64_t otherDiscount = 0;
    };

    struct Title {
        int64_t key;
        char state;
        char origin;
        int company;
        int local;
        int species;
        QString number;
        int supplier;
        std::optional<double> payee;
        double emissao;
        double vencimento;
        double original;
        int64_t cents;
        int64_t abatimento;
        int64_t taxaBoleto;
        double jurosDia;
        double multa;
        int64_t desconto;
        std::optional<double> limiteDesconto;
        int indice;
        int bank;   // 0 = none
        QString remark;
    };

    void titles()
    {
        Insert title(db_, "INSERT INTO VELTA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA,"
                          " CODIGO_EMPRESA_LOCAL, SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO, CODIGO_FORNECEDOR,"
                          " CODIGO_FAVORECIDO, DATA_EMISSAO, DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, DATA_BAIXA,"
                          " VALOR, ABATIMENTO, TAXA_BOLETO, PERCENTUAL_JUROS_DIA, PERCENTUAL_MULTA, VALOR_DESCONTO,"
                          " DATA_LIMITE_DESCONTO, CODIGO_INDICE, CODIGO_BANCO, SITUACAO_APROVACAO, ORIGEM, OBSERVACAO)"
                          " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        titlePayment_ = std::make_unique<Insert>(
            db_, "INSERT INTO VELTA_FIN.PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA,"
                 " CODIGO_TIPO_BAIXA, VALOR_BRUTO, ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2, VALOR_LIQUIDO)"
                 " VALUES (?,?,?,?,?,?,?,?,?,?)");
        invoicePayment_ = std::make_unique<Insert>(
            db_, "INSERT INTO VELTA_FIN.PAGAMENTO_FATURA (SEQUENCIAL_PAGAMENTO_FATURA, SEQUENCIAL_FATURA,"
                 " SEQUENCIAL_TITULO_PAGAR, DATA, CODIGO_TIPO_BAIXA, VALOR_BRUTO, ACRESCIMO1, ACRESCIMO2, DESCONTO1,"
                 " DESCONTO2, VALOR_LIQUIDO) VALUES (?,?,?,?,?,?,?,?,?,?,?)");
        Insert cost(db_, "INSERT INTO VELTA_FIN.CUSTO_TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_CUSTO,"
                         " CENTRO_CUSTO, VALOR, OBSERVACAO) VALUES (?,?,?,?,?)");
        item_ = std::make_unique<Insert>(
            db_, "INSERT INTO VELTA_FIN.ITEM_PAGAMENTO_ELETRONICO (SEQUENCIAL_ITEM_PAGAMENTO,"
                 " SEQUENCIAL_TITULO_PAGAR, CODIGO_BANCO, DATA_ENVIO, RETORNO, DATA_RETORNO) VALUES (?,?,?,?,?,?)");
        mode_ = std::make_unique<Insert>(
            db_, "INSERT INTO VELTA_FIN.TITULO_PAGAR_MODALIDADE (SEQUENCIAL_TITULO_PAGAR,"
                 " SEQUENCIAL_MODALIDADE, MODALIDADE, CODIGO_BANCO) VALUES (?,?,?,?)");

        for (int i = 0; i < options_.titles; ++i) {
            Title t = drawTitle(i);
            const Showcase showcase = showcaseAt(i);
            if (showcase != Showcase::None)
                shape(t, showcase);

            std::optional<double> dataBaixa;
            if (showcase != Showcase::None)
                dataBaixa = payShowcase(t, showcase);
            else if (t.state == 'A')
                dataBaixa = settle(t);

            title.row(t.key, t.company, t.local, t.species, t.number, t.supplier, t.payee, t.emissao, t.vencimento,
                      t.original, dataBaixa, money(t.cents), money(t.abatimento), money(t.taxaBoleto), t.jurosDia,
                      t.multa, money(t.desconto), t.limiteDesconto, t.indice,
                      t.bank ? std::optional<double>(t.bank) : std::nullopt, QString(QLatin1Char(t.state)),
                      QString(QLatin1Char(t.origin)), t.remark);

            if (showcase == Showcase::LongRemarks) {
                cost.row(t.key, 1, kCostCentres[0], money(t.cents / 2), QString::fromUtf8(kLongCostRemarks[0]));
                cost.row(t.key, 2, kCostCentres[1], money(t.cents - t.cents / 2), QString::fromUtf8(kLongCostRemarks[1]));
            } else if (rng_.chance(0.35)) {
                const int lines = static_cast<int>(rng_.between(1, 3));
                for (int k = 1; k <= lines; ++k) {
                    QString costRemark;
                    if (rng_.chance(0.6))
                        costRemark = QString::fromUtf8(rng_.chance(0.02) ? pick(rng_, kLongCostRemarks) : pick(rng_, kCostRemarks));
                    cost.row(t.key, k, pick(rng_, kCostCentres), money(t.cents / lines), costRemark);
                }
            }

            if (showcase == Showcase::None && t.state == 'A' && t.bank && rng_.chance(0.18)) {
                const double sent = std::max(t.emissao, std::min(today_, t.vencimento - 2));
                const bool returned = dataBaixa.has_value() || rng_.chance(0.5);
                electronicPayment(t, sent, returned);
            }
        }
    }

    Title drawTitle(int i)
    {
        Title t{};
        t.key = i + 1;
        // The first titles cover every state and origin, whatever the scale.
        t.state = i < static_cast<int>(kStates.size()) ? kStates[static_cast<size_t>(i)]
                                                        : kStates[weighted(rng_, kStateShare)];
        t.origin = i < static_cast<int>(kOrigins.size()) ? kOrigins[static_cast<size_t>(i)]
                                                          : kOrigins[weighted(rng_, kOriginShare)];
        const Company& company = kCompanies[static_cast<size_t>(rng_.between(0, kCompanies.size() - 1))];
        t.company = company.code;
        t.local = company.code;
        if (rng_.chance(0.1))
            t.local = company.head == 0 ? company.code : company.head;
        t.species = speciesForOrigin(rng_, t.origin);

        t.emissao = today_ - static_cast<double>(rng_.between(-20, 540));
        static constexpr std::array<int, 8> kTerms = {0, 15, 28, 30, 45, 60, 90, 120};
        t.vencimento = t.emissao + pick(rng_, kTerms);
        t.original = t.vencimento;
        if (rng_.chance(0.12)) {
            // Postponed: the original due date was earlier.
            t.vencimento += static_cast<double>(rng_.between(3, 30));
        }
        t.cents = static_cast<int64_t>(std::exp(std::log(50.0) + rng_.unit() * (std::log(80000.0) - std::log(50.0))) * 100.0);
        t.cents = std::max<int64_t>(t.cents, 1000);
        t.abatimento = rng_.chance(0.06) ? t.cents * rng_.between(2, 15) / 100 : 0;
        t.taxaBoleto = t.species == 3 && rng_.chance(0.2) ? rng_.between(250, 490) : 0;
        t.jurosDia = rng_.chance(0.8) ? 0.0333 : 0.0;
        t.multa = rng_.chance(0.7) ? 2.0 : 0.0;
        if (rng_.chance(0.1)) {
            t.desconto = t.cents * rng_.between(1, 5) / 100;
            t.limiteDesconto = std::max(t.emissao, t.vencimento - 5);
        }
        t.indice = rng_.chance(0.88) ? 1 : static_cast<int>(rng_.between(2, 5));
        t.bank = rng_.chance(0.85) ? companyBanks_[static_cast<size_t>(rng_.between(0, companyBanks_.size() - 1))] : 0;

        t.supplier = suppliers_[static_cast<size_t>(rng_.between(0, suppliers_.size() - 1))].code;
        if (rng_.chance(0.005))
            t.supplier = goneSupplier(i);
        if (rng_.chance(0.07)) {
            t.payee = rng_.chance(0.1) ? unknownPayee(i)
                                       : suppliers_[static_cast<size_t>(rng_.between(0, suppliers_.size() - 1))].code;
        }
        if (rng_.chance(0.4))
            t.remark = QString::fromUtf8(rng_.chance(0.02) ? pick(rng_, kLongRemarks) : pick(rng_, kRemarks));
        t.number = QStringLiteral("%1-%2").arg(100000 + i * 3 + rng_.between(0, 2)).arg(rng_.between(1, 3));
        return t;
    }

    // Converted data: a supplier that no longer exists.
    static int goneSupplier(int i) { return 99000000 + i; }
    // A payee registered elsewhere, not as a supplier.
    static int unknownPayee(int i) { return 98000000 + i; }

    static Showcase showcaseAt(int i)
    {
        const int k = i - kFirstShowcase;
        return k >= 0 && k < static_cast<int>(kShowcases.size()) ? kShowcases[static_cast<size_t>(k)] : Showcase::None;
    }

    // Turns a drawn title into the case it shows: an approved title of the
    // head office, in reais, issued 40 days ago and due 10 days ago, with no
    // discount, payee or abatement unless the case wants one.
    void shape(Title& t, Showcase showcase)
    {
        t.state = 'A';
        t.origin = 'M';
        t.species = speciesForOrigin(rng_, t.origin);
        t.company = kCompanies[0].code;
        t.local = t.company;
        t.emissao = today_ - 40;
        t.vencimento = today_ - 10;
        t.original = t.vencimento;
        t.abatimento = 0;
        t.desconto = 0;
        t.limiteDesconto.reset();
        t.indice = 1;
        t.payee.reset();
        if (t.supplier >= goneSupplier(0))
            t.supplier = suppliers_.front().code;
        switch (showcase) {
        case Showcase::LongRemark:
            t.remark = QString::fromUtf8(kLongRemarks[0]);
            break;
        case Showcase::LongRemarks:
            t.remark = QString::fromUtf8(kLongRemarks[1]);
            break;
        case Showcase::FullyAbated:
            t.abatimento = t.cents;
            break;
        case Showcase::SettledToday:
            t.emissao = today_ - 30;
            t.vencimento = today_;
            t.original = t.vencimento;
            break;
        case Showcase::GoneSupplier:
            t.supplier = goneSupplier(static_cast<int>(t.key - 1));
            break;
        case Showcase::PayeeSupplier:
            t.payee = suppliers_[suppliers_.size() / 2].code;
            if (*t.payee == t.supplier)
                t.payee = suppliers_.back().code;
            break;
        case Showcase::PayeeNoSupplier:
            t.payee = unknownPayee(static_cast<int>(t.key - 1));
            break;
        case Showcase::SentAndReturned:
        case Showcase::SentAwaitingReturn:
            t.bank = companyBanks_.front();
            if (showcase == Showcase::SentAwaitingReturn) {
                t.emissao = today_ - 25;
                t.vencimento = today_ + 5;
                t.original = t.vencimento;
            }
            break;
        default:
            break;
        }
    }

    // The payments of a showcase title; returns its settlement moment when
    // it is fully paid.
    std::optional<double> payShowcase(const Title& t, Showcase showcase)
    {
        const int64_t principal = t.cents - t.abatimento;
        const double paidOn = today_ - 8;
        switch (showcase) {
        case Showcase::FullyAbated:
            // Nothing left to pay, yet no payment ever settled it.
            return std::nullopt;
        case Showcase::SettledToday:
            record(t.key, payment(t, today_, kTipoNormal, principal), false);
            return settledAt(today_);
        case Showcase::OffsetTitlePayment: {
            const int64_t offset = principal * 40 / 100;
            record(t.key, payment(t, paidOn - 3, kTipoCompensacao, offset), false);
            record(t.key, payment(t, paidOn, kTipoNormal, principal - offset), false);
            return settledAt(paidOn);
        }
        case Showcase::OffsetInvoicePayment:
            record(t.key, payment(t, timeOfDay(paidOn), kTipoCompensacao, principal * 30 / 100), true);
            return std::nullopt;
        case Showcase::TitleAndInvoiceSameDay: {
            const int64_t half = principal / 2;
            record(t.key, payment(t, paidOn, kTipoNormal, half), false);
            record(t.key, payment(t, paidOn, kTipoNormal, principal - half), true);
            return settledAt(paidOn);
        }
        case Showcase::SentAndReturned:
            record(t.key, payment(t, paidOn, kTipoEletronico, principal), false);
            electronicPayment(t, paidOn - 1, true);
            return settledAt(paidOn);
        case Showcase::SentAwaitingReturn:
            electronicPayment(t, today_, false);
            return std::nullopt;
        default:
            return settle(t);
        }
    }

    // An item of an electronic payment file sent to the bank on `sentDay`,
    // with the bank's answer the next day (never after today) when
    // `returned`, and the title's payment modes.
    void electronicPayment(const Title& t, double sentDay, bool returned)
    {
        const double sent = timeOfDay(sentDay);
        std::optional<double> answered;
        if (returned) {
            const double day = std::min(today_, sentDay + 1);
            answered = day > sentDay ? timeOfDay(day) : sent + 2.0 / 24.0;
        }
        item_->row(++itemSeq_, t.key, t.bank, sent, returned ? QStringLiteral("00") : QString(), answered);
        mode_->row(t.key, 1, rng_.chance(0.5) ? "01" : "03", t.bank);
        if (rng_.chance(0.15)) {
            const int other = companyBanks_[static_cast<size_t>(rng_.between(0, companyBanks_.size() - 1))];
            mode_->row(t.key, 2, "31", other);
        }
    }

    // A moment of office hours (08:00 to 17:59, whole minutes) on `day`.
    double timeOfDay(double day)
    {
        return day + static_cast<double>(rng_.between(8 * 60, 18 * 60 - 1)) / (24.0 * 60.0);
    }

    // When full settlement was recorded: the moment of the last payment when
    // it carries one (an invoice paid at a given time), else some time of
    // that payment's day.
    double settledAt(double lastPayment)
    {
        return lastPayment != std::floor(lastPayment) ? lastPayment : timeOfDay(lastPayment);
    }

    // Pays an approved title as it would have been paid by today: most titles
    // due in the past are settled, in one to three payments (sometimes two on
    // the same day with the same type, now and then one through the title and
    // one through an invoice), some through invoices; some are paid in part.
    // Returns the settlement moment when the title is fully paid.
    std::optional<double> settle(const Title& t)
    {
        if (t.emissao > today_)
            return std::nullopt;
        const int64_t principal = t.cents - t.abatimento;
        const bool overdue = t.vencimento < today_ - 5;
        const double u = rng_.unit();
        if (overdue && u < 0.85)
            return pay(t, principal, static_cast<int>(rng_.between(1, 10)) <= 7 ? 1 : static_cast<int>(rng_.between(2, 3)));
        if ((overdue && u < 0.92) || (!overdue && u < 0.10))
            pay(t, principal * rng_.between(30, 70) / 100, 1);
        return std::nullopt;
    }

    std::optional<double> pay(const Title& t, int64_t amount, int parts)
    {
        if (amount <= 0)
            return std::nullopt;
        bool viaInvoice = rng_.chance(0.12);
        double date = std::max(t.emissao, std::min(today_, t.vencimento + static_cast<double>(rng_.between(-5, 10))));
        int tipo = t.bank && rng_.chance(0.3) ? kTipoEletronico : kTipoNormal;
        if (rng_.chance(viaInvoice ? 0.25 : 0.02))
            tipo = kTipoCompensacao;
        else if (rng_.chance(0.03))
            tipo = kTipoDevolucao;
        else if (rng_.chance(0.01))
            tipo = kTipoCartorio;

        int64_t left = amount;
        double last = date;
        for (int k = 0; k < parts; ++k) {
            const int64_t bruto = k == parts - 1 ? left : std::max<int64_t>(1, left * rng_.between(30, 60) / 100);
            left -= bruto;
            if (k > 0) {
                if (!rng_.chance(0.3))
                    date = std::min(today_, date + static_cast<double>(rng_.between(1, 20)));   // else same day, same type
                if (rng_.chance(0.15))
                    viaInvoice = !viaInvoice;
            }
            // Invoice payments are often recorded with the time the invoice was paid.
            const double moment = viaInvoice && rng_.chance(0.5) ? timeOfDay(date) : date;
            Payment p = payment(t, moment, tipo, bruto);
            if (k == 0 && t.limiteDesconto && date <= *t.limiteDesconto)
                p.discount = std::min(t.desconto, bruto);
            if (rng_.chance(0.02))
                p.otherDiscount = std::min<int64_t>(bruto - p.discount, rng_.between(1, 500));
            record(t.key, p, viaInvoice);
            last = std::max(last, moment);
            if (left <= 0)
                break;
        }
        return settledAt(last);
    }

    // A payment of `bruto` on `date` with the interest and fine it owes when late.
    static Payment payment(const Title& t, double date, int tipo, int64_t bruto)
    {
        Payment p{date, tipo, bruto};
        const double daysLate = std::floor(date) - std::floor(t.vencimento);
        if (daysLate > 0) {
            p.interest = static_cast<int64_t>(std::llround(static_cast<double>(bruto) * t.jurosDia / 100.0 * daysLate));
            p.fine = static_cast<int64_t>(std::llround(static_cast<double>(bruto) * t.multa / 100.0));
        }
        return p;
    }

    void record(int64_t key, const Payment& p, bool viaInvoice)
    {
        const int64_t net = p.bruto + p.interest + p.fine - p.discount - p.otherDiscount;
        auto optMoney = [](int64_t cents) { return cents ? std::optional<double>(money(cents)) : std::nullopt; };
        if (viaInvoice) {
            if (invoiceRows_++ % 3 == 0)
                ++invoice_;
            invoicePayment_->row(++invoicePaymentSeq_, invoice_, key, p.date, p.tipo, money(p.bruto),
                                 optMoney(p.interest), optMoney(p.fine), optMoney(p.discount),
                                 optMoney(p.otherDiscount), money(net));
        } else {
            titlePayment_->row(++paymentSeq_, key, p.date, p.tipo, money(p.bruto), optMoney(p.interest),
                               optMoney(p.fine), optMoney(p.discount), optMoney(p.otherDiscount), money(net));
        }
    }

    void inconsistencies()
    {
        Insert ins(db_, "INSERT INTO VELTA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE,"
                        " DOCUMENTO, DESCRICAO_ERRO, USUARIO) VALUES (?,?,?,?,?,?,?)");
        const QString user = options_.adminUser.toUpper();
        ins.row(1, today_, 1, "DP", "100000-1", "Conta contábil do fornecedor não informada no cadastro.", user);
        ins.row(1, today_, 2, "NF", "100003-2", "Centro de custo 9.99 inexistente no plano de contas.", user);
        ins.row(2, today_ - 1, 3, "BOL", "100006-1",
                QStringLiteral("Histórico padrão 45 inativo. ").repeated(12).trimmed(), user);
    }

    double firstDay() const { return today_ - 560; }

    sqlite3* db_;
    const DemoOptions& options_;
    SplitMix64 rng_;
    double today_;
    std::vector<int> companyBanks_;
    std::vector<Supplier> suppliers_;
    std::unique_ptr<Insert> titlePayment_;
    std::unique_ptr<Insert> invoicePayment_;
    std::unique_ptr<Insert> item_;
    std::unique_ptr<Insert> mode_;
    int64_t itemSeq_ = 0;
    int64_t paymentSeq_ = 0;
    int64_t invoicePaymentSeq_ = 0;
    int64_t invoice_ = 0;
    int64_t invoiceRows_ = 0;
};

} // namespace

void generateDemoData(sqlite3* db, const DemoOptions& options)
{
    // One transaction (nested in the caller's, when there is one). A title's
    // payments are drawn before the title row, which needs their settlement
    // date: references are checked when the transaction ends.
    execScript(db, "SAVEPOINT demo_data; PRAGMA defer_foreign_keys = ON;");
    try {
        DemoGenerator(db, options).run();
        execScript(db, "RELEASE demo_data");
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK TO demo_data; RELEASE demo_data", nullptr, nullptr, nullptr);
        throw;
    }
}

} // namespace erpdb
