#include "FixtureReport.h"

#include "platform/db/DateTime.h"

#include <sqlite3.h>

#include <stdexcept>

namespace report::testing {
namespace {

const QString kAlias = QStringLiteral("REPORT_FIXTURE");

struct TitleRow {
    int seq;
    const char* region;
    const char* supplier;
    int key;
    QDate due;
    QVariant amount; // invalid = null
    QString observation;
};

ReportFont font(double size, bool bold = false, bool italic = false)
{
    ReportFont f;
    f.pointSize = size;
    f.bold = bold;
    f.italic = italic;
    return f;
}

template <class T>
T& styled(T& component, const ReportFont& f, Qt::Alignment alignment = Qt::AlignLeft)
{
    component.font = f;
    component.alignment = alignment;
    return component;
}

} // namespace

QString FixtureReport::longObservation()
{
    return QStringLiteral(
        "Título renegociado com o fornecedor após a revisão do contrato de fornecimento; "
        "as parcelas seguintes vencem no quinto dia útil de cada mês e a multa foi dispensada "
        "pela diretoria financeira conforme a ata da reunião de março, que está arquivada "
        "junto aos documentos de cobrança desta filial.");
}

FixtureReport::FixtureReport()
    : database_(kAlias), titles_(kAlias), quotations_(kAlias),
      titlePipeline_(titles_), quotationPipeline_(quotations_)
{
    sqlite3* raw = nullptr;
    if (sqlite3_open(":memory:", &raw) != SQLITE_OK)
        throw std::runtime_error("sqlite3_open");
    connection_ = std::make_unique<db::sqlite::SqliteConnection>(raw, true);
    database_.bind(connection_.get());
    createData();
    buildLayout();
}

FixtureReport::~FixtureReport()
{
    titles_.close();
    quotations_.close();
    database_.unbind();
}

void FixtureReport::createData()
{
    sqlite3* raw = connection_->handle();
    const char* ddl =
        "CREATE TABLE TITULOS (SEQ NUMBER, REGIAO VARCHAR2(20), FORNECEDOR VARCHAR2(40), CHAVE NUMBER,"
        " VENCIMENTO DATE, VALOR NUMBER, OBS VARCHAR2(400));"
        "CREATE TABLE COTACOES (INDICE VARCHAR2(40), DATA DATE, VALOR NUMBER);";
    if (sqlite3_exec(raw, ddl, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(raw));

    const QString longText = longObservation();
    const QString none = QStringLiteral("/");
    std::vector<TitleRow> rows = {
        {1, "Norte", "Alfa", 1, QDate(2025, 1, 10), 100.10, none},
        {2, "Norte", "Alfa", 1, QDate(2025, 1, 10), QVariant(), none},
        {3, "Norte", "Alfa", 2, QDate(2025, 2, 15), 50.25, QStringLiteral("Pago em dia")},
        {4, "Norte", "Beta", 3, QDate(2025, 3, 1), 10.00, none},
        {5, "Norte", "Beta", 3, QDate(2025, 3, 1), 20.00, none},
        {6, "Norte", "Beta", 3, QDate(2025, 3, 1), 30.01, none},
        {7, "Sul", "Gama", 4, QDate(2025, 3, 5), 1000.50, longText},
        {8, "Sul", "Gama", 4, QDate(2025, 3, 5), 2000.25, longText},
        {9, "Sul", "Gama", 4, QDate(2025, 3, 5), QVariant(), longText},
        {10, "Sul", "Gama", 4, QDate(2025, 3, 5), 0.10, longText},
    };
    // Delta: five titles of two rows, 1,01 + 2,02 + ... + 10,10.
    for (int i = 0; i < 10; ++i)
        rows.push_back({11 + i, "Sul", "Delta", 5 + i / 2, QDate(2025, 4, 1 + i / 2), (i + 1) * 1.01, none});

    db::Query insert(kAlias);
    insert.setSqlText(QStringLiteral(
        "INSERT INTO TITULOS (SEQ, REGIAO, FORNECEDOR, CHAVE, VENCIMENTO, VALOR, OBS)"
        " VALUES (:SEQ, :REGIAO, :FORNECEDOR, :CHAVE, :VENCIMENTO, :VALOR, :OBS)"));
    for (const TitleRow& r : rows) {
        insert.paramByName("SEQ").setAsInteger(r.seq);
        insert.paramByName("REGIAO").setAsString(QString::fromLatin1(r.region));
        insert.paramByName("FORNECEDOR").setAsString(QString::fromLatin1(r.supplier));
        insert.paramByName("CHAVE").setAsInteger(r.key);
        insert.paramByName("VENCIMENTO").setAsDate(db::toDays(r.due));
        if (r.amount.isValid())
            insert.paramByName("VALOR").setAsFloat(r.amount.toDouble());
        else
            insert.paramByName("VALOR").setValue(db::ParamType::Float, db::Variant::null());
        insert.paramByName("OBS").setAsString(r.observation);
        insert.execSql();
    }

    insert.setSqlText(QStringLiteral("INSERT INTO COTACOES (INDICE, DATA, VALOR) VALUES (:INDICE, :DATA, :VALOR)"));
    const std::pair<const char*, double> quotes[] = {
        {"1 - IPCA", 1234.5678}, {"2 - IGPM", -0.125}, {"3 - DOLAR", 5.7}};
    for (const auto& [index, value] : quotes) {
        insert.paramByName("INDICE").setAsString(QString::fromLatin1(index));
        insert.paramByName("DATA").setAsDate(db::toDays(QDate(2025, 3, 5)));
        insert.paramByName("VALOR").setAsFloat(value);
        insert.execSql();
    }

    titles_.setSqlText(QStringLiteral(
        "SELECT SEQ, REGIAO, FORNECEDOR, CHAVE, VENCIMENTO, VALOR, OBS FROM TITULOS ORDER BY SEQ"));
    titles_.open();
}

void FixtureReport::buildLayout()
{
    Report& r = report;
    r.pipeline = &titlePipeline_;
    r.page.paper = QSizeF(148, 210);
    r.page.margins = QMarginsF(10, 10, 10, 10);
    const double width = r.page.printableWidth(); // 128 mm

    Band& header = r.pageHeader();
    header.height = 20;
    styled(header.add<Label>(QRectF(60, 2, 68, 7), QStringLiteral("Relatório de Teste")), font(14, true),
           Qt::AlignRight);
    header.add<Line>(QRectF(0, 12, width, 0));
    styled(header.add<Label>(QRectF(0, 15, 15, 3), QStringLiteral("Chave")), font(6));
    styled(header.add<Label>(QRectF(20, 15, 25, 3), QStringLiteral("Vencimento")), font(6));
    styled(header.add<Label>(QRectF(90, 15, 30, 3), QStringLiteral("Valor")), font(6), Qt::AlignRight);
    header.add<Line>(QRectF(0, 19, width, 0));

    Group& region = r.addGroup(QStringLiteral("REGIAO"));
    region.header.height = 8;
    auto& shade = region.header.add<Shape>(QRectF(0, 0, width, 7));
    shade.fill = QColor(226, 226, 226);
    shade.outline = false;
    styled(region.header.add<Label>(QRectF(1, 1, 17, 5), QStringLiteral("Região:")), font(9), Qt::AlignRight);
    styled(region.header.add<DBText>(QRectF(20, 1, 60, 5), QStringLiteral("REGIAO")), font(9, true));

    Group& supplier = r.addGroup(QStringLiteral("FORNECEDOR"));
    supplier.keepTogether = true;
    supplier.header.height = 6;
    styled(supplier.header.add<Label>(QRectF(2, 1, 16, 4), QStringLiteral("Fornecedor:")), font(8), Qt::AlignRight);
    styled(supplier.header.add<DBText>(QRectF(20, 1, 60, 4), QStringLiteral("FORNECEDOR")), font(8));

    Group& title = r.addGroup(QStringLiteral("CHAVE"));
    title.footer.height = 4;
    title.footer.stretch = true;
    styled(title.footer.add<Label>(QRectF(0, 0, 18, 3), QStringLiteral("Observação:")), font(6), Qt::AlignRight);
    auto& memo = styled(title.footer.add<Memo>(QRectF(20, 0, 100, 3)), font(6));
    memo.field = QStringLiteral("OBS");
    title.footer.beforePrint = [this](Band& band) {
        band.visible = titlePipeline_.value(QStringLiteral("OBS")).toString() != QStringLiteral("/");
    };

    Band& detail = r.detail();
    detail.height = 5;
    styled(detail.add<DBText>(QRectF(0, 0, 15, 4), QStringLiteral("CHAVE")), font(8));
    styled(detail.add<DBText>(QRectF(20, 0, 25, 4), QStringLiteral("VENCIMENTO")), font(8)).mask =
        QStringLiteral("dd/mm/yyyy");
    styled(detail.add<DBText>(QRectF(90, 0, 30, 4), QStringLiteral("VALOR")), font(8), Qt::AlignRight).mask =
        QStringLiteral(",0.00");
    detail.afterPrint = [this](Band&) { ++detailAfterPrints; };

    // Totals: the count ends at 80 mm, the sum at the value column's edge.
    auto addTotals = [&](Band& band, const QString& caption, const Group* resetGroup, bool bold) {
        band.add<Line>(QRectF(0, 0, width, 0)).weightPoints = 0.5;
        styled(band.add<Label>(QRectF(0, 1, 40, 4), caption), font(8, true));
        auto& count = styled(band.add<DBCalc>(QRectF(60, 1, 20, 4), QStringLiteral("VALOR"), DBCalc::Kind::Count),
                             font(8, bold), Qt::AlignRight);
        count.mask = QStringLiteral(",0");
        count.resetGroup = resetGroup;
        auto& sum = styled(band.add<DBCalc>(QRectF(90, 1, 30, 4), QStringLiteral("VALOR")), font(8, bold),
                           Qt::AlignRight);
        sum.mask = QStringLiteral(",0.00");
        sum.resetGroup = resetGroup;
    };
    supplier.footer.height = 6;
    addTotals(supplier.footer, QStringLiteral("Total"), &supplier, false);
    region.footer.height = 8;
    addTotals(region.footer, QStringLiteral("Total Região"), &region, false);

    Band& summary = r.summary();
    summary.height = 10;
    addTotals(summary, QStringLiteral("Total Geral"), nullptr, true);
    quotationSub_ = &summary.add<SubReport>(QRectF(0, 10, 60, 5));
    ChildReport& child = quotationSub_->child();
    child.pipeline = &quotationPipeline_;
    Band& childTitle = child.title();
    childTitle.height = 8;
    styled(childTitle.add<Label>(QRectF(0, 0, 40, 4), QStringLiteral("Cotação Índices")), font(7, true, true));
    styled(childTitle.add<Label>(QRectF(0, 4, 30, 3), QStringLiteral("Índice")), font(7, true, true));
    styled(childTitle.add<Label>(QRectF(30, 4, 25, 3), QStringLiteral("Valor")), font(7, true, true),
           Qt::AlignRight);
    childTitle.add<Line>(QRectF(0, 7.5, 55, 0));
    Band& childDetail = child.detail();
    childDetail.height = 4;
    styled(childDetail.add<DBText>(QRectF(0, 0, 30, 3), QStringLiteral("INDICE")), font(7));
    styled(childDetail.add<DBText>(QRectF(30, 0, 25, 3), QStringLiteral("VALOR")), font(7), Qt::AlignRight).mask =
        QStringLiteral("#,0.00;-#,0.00");
    summary.beforePrint = [this](Band&) {
        ++summaryBeforePrints;
        quotations_.close();
        quotations_.setSqlText(QStringLiteral("SELECT INDICE, DATA, VALOR FROM COTACOES WHERE DATA = :DATA ORDER BY INDICE"));
        quotations_.paramByName("DATA").setAsDate(db::toDays(QDate(2025, 3, 5)));
        quotations_.open();
        quotations_.first();
        quotationSub_->visible = !quotations_.isEmpty();
    };

    Band& footer = r.pageFooter();
    footer.height = 8;
    footer.add<Line>(QRectF(0, 0, width, 0));
    styled(footer.add<Label>(QRectF(0, 2, 40, 4), QStringLiteral("VELTA - Teste")), font(8));
    auto& printedAt = styled(footer.add<SystemVariable>(QRectF(45, 2, 40, 4), SystemVariable::Kind::PrintDateTime),
                             font(8));
    printedAt.mask = QStringLiteral("dd/mm/yyyy h:nn:ss");
    styled(footer.add<SystemVariable>(QRectF(88, 2, 40, 4), SystemVariable::Kind::PageNofM), font(8),
           Qt::AlignRight);
}

} // namespace report::testing
