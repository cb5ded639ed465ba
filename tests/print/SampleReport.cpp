#include "SampleReport.h"

#include "platform/db/DateTime.h"
#include "platform/report/Components.h"

#include <sqlite3.h>

#include <stdexcept>

namespace printtest {
namespace {

const QString kAlias = QStringLiteral("PRINT_SAMPLE");

report::ReportFont font(double size, bool bold = false)
{
    report::ReportFont f;
    f.pointSize = size;
    f.bold = bold;
    return f;
}

template <class T>
T& styled(T& component, const report::ReportFont& f, Qt::Alignment alignment = Qt::AlignLeft)
{
    component.font = f;
    component.alignment = alignment;
    return component;
}

} // namespace

SampleReport::SampleReport(int titles) : database_(kAlias), titles_(kAlias), pipeline_(titles_)
{
    sqlite3* raw = nullptr;
    if (sqlite3_open(":memory:", &raw) != SQLITE_OK)
        throw std::runtime_error("sqlite3_open");
    connection_ = std::make_unique<db::sqlite::SqliteConnection>(raw, true);
    database_.bind(connection_.get());
    createData(titles);
    buildLayout();
}

SampleReport::~SampleReport()
{
    titles_.close();
    database_.unbind();
}

void SampleReport::createData(int titles)
{
    sqlite3* raw = connection_->handle();
    const char* ddl = "CREATE TABLE TITULOS (SEQ NUMBER, FORNECEDOR VARCHAR2(40), DOCUMENTO VARCHAR2(20),"
                      " VENCIMENTO DATE, VALOR NUMBER)";
    if (sqlite3_exec(raw, ddl, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(raw));

    const char* suppliers[] = {"Alfa Comércio Ltda", "Beta Transportes S/A", "Gama Insumos Agrícolas",
                               "Delta Serviços Gerais", "Épsilon Metalúrgica"};
    db::Query insert(kAlias);
    insert.setSqlText(QStringLiteral("INSERT INTO TITULOS (SEQ, FORNECEDOR, DOCUMENTO, VENCIMENTO, VALOR)"
                                     " VALUES (:SEQ, :FORNECEDOR, :DOCUMENTO, :VENCIMENTO, :VALOR)"));
    for (int i = 0; i < titles; ++i) {
        insert.paramByName("SEQ").setAsInteger(i + 1);
        insert.paramByName("FORNECEDOR").setAsString(QString::fromUtf8(suppliers[i * 5 / titles]));
        insert.paramByName("DOCUMENTO").setAsString(QStringLiteral("NF %1/%2").arg(1000 + i).arg(1 + i % 3));
        insert.paramByName("VENCIMENTO").setAsDate(db::toDays(QDate(2025, 1, 6).addDays(i * 3)));
        insert.paramByName("VALOR").setAsFloat(100.0 + (i * 37 % 1000) + (i % 100) / 100.0);
        insert.execSql();
    }
    titles_.setSqlText(QStringLiteral(
        "SELECT SEQ, FORNECEDOR, DOCUMENTO, VENCIMENTO, VALOR FROM TITULOS ORDER BY FORNECEDOR, SEQ"));
    titles_.open();
}

void SampleReport::buildLayout()
{
    using namespace report;
    Report& r = report;
    r.pipeline = &pipeline_;
    r.page.paper = QSizeF(210, 297);
    r.page.margins = QMarginsF(15, 12, 15, 12);
    const double width = r.page.printableWidth(); // 180 mm
    r.beforePrint = [this](Report&) { ++generations; };

    Band& header = r.pageHeader();
    header.height = 24;
    styled(header.add<Label>(QRectF(0, 0, width, 8), QStringLiteral("Relatório Títulos Pagar - Exemplo")),
           font(14, true), Qt::AlignHCenter);
    styled(header.add<Label>(QRectF(0, 9, width, 5), QStringLiteral("VELTA Finanças")), font(9), Qt::AlignHCenter);
    header.add<Line>(QRectF(0, 16, width, 0));
    styled(header.add<Label>(QRectF(0, 18, 15, 4), QStringLiteral("Seq.")), font(8, true));
    styled(header.add<Label>(QRectF(20, 18, 40, 4), QStringLiteral("Documento")), font(8, true));
    styled(header.add<Label>(QRectF(70, 18, 30, 4), QStringLiteral("Vencimento")), font(8, true));
    styled(header.add<Label>(QRectF(140, 18, 40, 4), QStringLiteral("Valor")), font(8, true), Qt::AlignRight);
    header.add<Line>(QRectF(0, 23, width, 0));

    Group& supplier = r.addGroup(QStringLiteral("FORNECEDOR"));
    supplier.header.height = 8;
    auto& shade = supplier.header.add<Shape>(QRectF(0, 1, width, 6));
    shade.fill = QColor(226, 226, 226);
    shade.outline = false;
    styled(supplier.header.add<Label>(QRectF(1, 2, 22, 4), QStringLiteral("Fornecedor:")), font(9));
    styled(supplier.header.add<DBText>(QRectF(25, 2, 120, 4), QStringLiteral("FORNECEDOR")), font(9, true));

    Band& detail = r.detail();
    detail.height = 5;
    styled(detail.add<DBText>(QRectF(0, 0.5, 15, 4), QStringLiteral("SEQ")), font(8));
    styled(detail.add<DBText>(QRectF(20, 0.5, 45, 4), QStringLiteral("DOCUMENTO")), font(8));
    styled(detail.add<DBText>(QRectF(70, 0.5, 30, 4), QStringLiteral("VENCIMENTO")), font(8)).mask =
        QStringLiteral("dd/mm/yyyy");
    styled(detail.add<DBText>(QRectF(140, 0.5, 40, 4), QStringLiteral("VALOR")), font(8), Qt::AlignRight).mask =
        QStringLiteral(",0.00");

    supplier.footer.height = 7;
    supplier.footer.add<Line>(QRectF(100, 0.5, 80, 0));
    styled(supplier.footer.add<Label>(QRectF(100, 1.5, 30, 4), QStringLiteral("Total")), font(8, true));
    auto& sum = styled(supplier.footer.add<DBCalc>(QRectF(140, 1.5, 40, 4), QStringLiteral("VALOR")), font(8, true),
                       Qt::AlignRight);
    sum.mask = QStringLiteral(",0.00");
    sum.resetGroup = &supplier;

    Band& summary = r.summary();
    summary.height = 8;
    summary.add<Line>(QRectF(0, 1, width, 0));
    styled(summary.add<Label>(QRectF(0, 2, 40, 5), QStringLiteral("Total Geral")), font(9, true));
    styled(summary.add<DBCalc>(QRectF(130, 2, 50, 5), QStringLiteral("VALOR")), font(9, true), Qt::AlignRight).mask =
        QStringLiteral(",0.00");

    Band& footer = r.pageFooter();
    footer.height = 8;
    footer.add<Line>(QRectF(0, 1, width, 0));
    styled(footer.add<Label>(QRectF(0, 2, 60, 4), QStringLiteral("VELTA - R52304_KX81207")), font(7));
    styled(footer.add<SystemVariable>(QRectF(120, 2, 60, 4), SystemVariable::Kind::PageNofM), font(7),
           Qt::AlignRight);
}

} // namespace printtest
