#include "ReportTesting.h"

#include "platform/report/Components.h"
#include "platform/report/MemoryPipeline.h"
#include "platform/report/Report.h"
#include "platform/report/TextLayout.h"
#include "platform/text/FormatSettings.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QHash>

#include <algorithm>

using namespace report;
using report::testing::allTexts;
using report::testing::findText;
using report::testing::pageTexts;

namespace {

// Region / city groups over amounts; NULL amounts on purpose.
class GenerationTest : public ::testing::Test {
protected:
    GenerationTest() : table({"REGION", "CITY", "AMOUNT", "NOTE"}), pipeline(table)
    {
        auto row = [&](const char* region, const char* city, QVariant amount) {
            table.addRow({QString::fromLatin1(region), QString::fromLatin1(city), amount, QVariant()});
        };
        row("North", "A", 10.10);
        row("North", "A", QVariant());
        row("North", "B", 0.20);
        row("South", "B", 1.05);   // same city, new region: the city group reopens
        row("South", "C", 2.00);
        report.pipeline = &pipeline;
        report.page.paper = QSizeF(210, 297);
        report.page.margins = QMarginsF(10, 10, 10, 10);
    }

    Group& addRegionAndCity()
    {
        Group& region = report.addGroup(QStringLiteral("REGION"));
        region.header.height = 5;
        region.header.add<DBText>(QRectF(0, 0, 40, 5), QStringLiteral("REGION"));
        region.footer.height = 5;
        auto& regionSum = region.footer.add<DBCalc>(QRectF(100, 0, 30, 5), QStringLiteral("AMOUNT"));
        regionSum.mask = QStringLiteral(",0.00");
        regionSum.resetGroup = &region;
        regionSum.name = QStringLiteral("regionSum");

        Group& city = report.addGroup(QStringLiteral("CITY"));
        city.header.height = 5;
        city.header.add<DBText>(QRectF(5, 0, 40, 5), QStringLiteral("CITY"));
        city.footer.height = 5;
        auto& citySum = city.footer.add<DBCalc>(QRectF(100, 0, 30, 5), QStringLiteral("AMOUNT"));
        citySum.mask = QStringLiteral(",0.00");
        citySum.resetGroup = &city;
        auto& cityCount = city.footer.add<DBCalc>(QRectF(140, 0, 30, 5), QStringLiteral("AMOUNT"), DBCalc::Kind::Count);
        cityCount.mask = QStringLiteral("0 \"itens\"");
        cityCount.resetGroup = &city;

        report.detail().height = 5;
        auto& amount = report.detail().add<DBText>(QRectF(100, 0, 30, 5), QStringLiteral("AMOUNT"));
        amount.mask = QStringLiteral(",0.00");

        report.summary().height = 5;
        auto& total = report.summary().add<DBCalc>(QRectF(100, 0, 30, 5), QStringLiteral("AMOUNT"));
        total.mask = QStringLiteral(",0.00");
        return city;
    }

    MemoryTable table;
    MemoryPipeline pipeline;
    Report report;
};

} // namespace

TEST_F(GenerationTest, GroupsBreakAndSumsRestartPerGroupSkippingNulls)
{
    addRegionAndCity();
    const auto document = report.generate();
    ASSERT_EQ(document->pageCount(), 1);
    // Hand-worked: North/A = 10,10 (+ null), North/B = 0,20, North = 10,30;
    // South/B = 1,05 (the city group reopens under the new region), South/C = 2,00.
    const QStringList expected = {
        "North", "A", "10,10", "10,10", "1 itens",
        "B", "0,20", "0,20", "1 itens", "10,30",
        "South", "B", "1,05", "1,05", "1 itens",
        "C", "2,00", "2,00", "1 itens", "3,05",
        "13,35"};
    EXPECT_EQ(allTexts(*document), expected);
}

TEST_F(GenerationTest, EventsRunOncePerRowOnTheRowBeingPrinted)
{
    Group& city = addRegionAndCity();
    QStringList detailRows, footerRows, afterRows;
    report.detail().beforePrint = [&](Band&) {
        detailRows << pipeline.value("CITY").toString() + pipeline.value("AMOUNT").toString();
    };
    report.detail().afterPrint = [&](Band&) { afterRows << pipeline.value("CITY").toString(); };
    city.footer.beforePrint = [&](Band&) {
        footerRows << pipeline.value("REGION").toString() + "/" + pipeline.value("CITY").toString();
    };
    int reportStarts = 0;
    report.beforePrint = [&](Report&) { ++reportStarts; };

    report.generate();

    EXPECT_EQ(reportStarts, 1);
    EXPECT_EQ(detailRows, QStringList({"A10.1", "A", "B0.2", "B1.05", "C2"}));
    EXPECT_EQ(afterRows, QStringList({"A", "A", "B", "B", "C"}));
    // Footers print standing on the last row of their group.
    EXPECT_EQ(footerRows, QStringList({"North/A", "North/B", "South/B", "South/C"}));
}

TEST_F(GenerationTest, BeforePrintHidesABandForThatPrintingOnly)
{
    Group& city = addRegionAndCity();
    city.header.beforePrint = [&](Band& band) { band.visible = pipeline.value("CITY").toString() != "B"; };
    int hiddenAfterPrints = 0;
    city.header.afterPrint = [&](Band&) { ++hiddenAfterPrints; };
    const auto document = report.generate();
    const QStringList texts = allTexts(*document);
    EXPECT_EQ(texts.count("A"), 1);
    EXPECT_EQ(texts.count("C"), 1);
    EXPECT_EQ(texts.count("B"), 0);
    EXPECT_EQ(hiddenAfterPrints, 2) << "after-print runs only for bands printed";
}

TEST_F(GenerationTest, SumsStayExactToTheCentOverManyRows)
{
    MemoryTable many({"V"});
    double naive = 0;
    for (int i = 0; i < 100000; ++i) {
        const double v = (i % 3 == 0) ? 0.10 : (i % 3 == 1) ? 0.20 : 0.07;
        many.addRow({v});
        naive += v;
    }
    MemoryPipeline source(many);
    Report r;
    r.pipeline = &source;
    r.summary().height = 5;
    auto& sum = r.summary().add<DBCalc>(QRectF(0, 0, 50, 5), QStringLiteral("V"));
    sum.mask = QStringLiteral("0.000000000");
    // 33334 x 0,10 + 33333 x 0,20 + 33333 x 0,07 = 3333,40 + 6666,60 + 2333,31
    const auto document = r.generate();
    EXPECT_EQ(pageTexts(*document, document->pageCount() - 1).last(), QStringLiteral("12333,310000000"));
    EXPECT_NE(QString::number(naive, 'f', 9), QStringLiteral("12333.310000000"))
        << "binary floating point drifts here, which the sum must not";
}

namespace {

// A pipeline that counts the reads of each field.
class CountingPipeline : public MemoryPipeline {
public:
    using MemoryPipeline::MemoryPipeline;
    QVariant value(const QString& field) const override
    {
        ++reads[field];
        return MemoryPipeline::value(field);
    }
    mutable QHash<QString, int> reads;
};

} // namespace

TEST_F(GenerationTest, TotalsOfOneColumnReadItOncePerRow)
{
    CountingPipeline counted(table);
    report.pipeline = &counted;
    Group& region = report.addGroup(QStringLiteral("REGION"));
    region.footer.height = 5;
    auto addCalc = [](Band& band, DBCalc::Kind kind, const QString& field, const Group* group) {
        auto& calc = band.add<DBCalc>(QRectF(0, 0, 30, 5), field, kind);
        calc.mask = kind == DBCalc::Kind::Sum ? QStringLiteral(",0.00") : QStringLiteral("0");
        calc.resetGroup = group;
    };
    addCalc(region.footer, DBCalc::Kind::Sum, QStringLiteral("AMOUNT"), &region);
    addCalc(region.footer, DBCalc::Kind::Count, QStringLiteral("AMOUNT"), &region);
    report.summary().height = 5;
    addCalc(report.summary(), DBCalc::Kind::Sum, QStringLiteral("AMOUNT"), nullptr);
    addCalc(report.summary(), DBCalc::Kind::Count, QString(), nullptr); // rows, reads nothing
    report.detail().height = 5;

    const auto document = report.generate();

    EXPECT_EQ(counted.reads.value(QStringLiteral("AMOUNT")), 5) << "five rows, four totals";
    // North: 10,10 + null + 0,20 (two amounts); South: 1,05 + 2,00; all five rows.
    EXPECT_EQ(allTexts(*document), QStringList({"10,30", "2", "3,05", "2", "13,35", "5"}));
}

TEST_F(GenerationTest, ChangesMadeByEventsBetweenRowsTakeEffect)
{
    // A total's field and a text's mask, switched while the report runs.
    MemoryTable rows({"G", "A", "B"});
    rows.addRow({QStringLiteral("x"), 1.0, 10.0});
    rows.addRow({QStringLiteral("x"), 2.0, 20.0});
    rows.addRow({QStringLiteral("y"), 3.0, 30.0});
    MemoryPipeline source(rows);
    Report r;
    r.pipeline = &source;
    Group& g = r.addGroup(QStringLiteral("G"));
    g.footer.height = 5;
    auto& groupSum = g.footer.add<DBCalc>(QRectF(0, 0, 30, 5), QStringLiteral("A"));
    groupSum.mask = QStringLiteral("0");
    groupSum.resetGroup = &g;
    r.summary().height = 5;
    auto& reportSum = r.summary().add<DBCalc>(QRectF(0, 0, 30, 5), QStringLiteral("A"));
    reportSum.mask = QStringLiteral("0");
    r.detail().height = 5;
    auto& text = r.detail().add<DBText>(QRectF(0, 0, 30, 5), QStringLiteral("A"));
    text.mask = QStringLiteral("0.00");
    // Totals add a row before its detail prints: the switch on row 2 counts
    // from row 3 on; the mask serves row 2 itself.
    r.detail().beforePrint = [&](Band&) {
        if (source.value(QStringLiteral("A")).toDouble() == 2.0) {
            reportSum.field = QStringLiteral("B");
            text.mask = QStringLiteral("0");
        }
    };

    const auto document = r.generate();

    // x: 1 + 2; y: 3; report: 1 + 2 + 30.
    EXPECT_EQ(allTexts(*document), QStringList({"1,00", "2", "3", "3", "3", "33"}));
}

TEST_F(GenerationTest, PagesBreakAndPageNofMIsResolvedWhenDrawn)
{
    MemoryTable rows({"N"});
    for (int i = 1; i <= 100; ++i)
        rows.addRow({qlonglong(i)});
    MemoryPipeline source(rows);
    Report r;
    r.pipeline = &source;
    r.page.paper = QSizeF(100, 100);
    r.page.margins = QMarginsF(5, 5, 5, 5);
    r.pageHeader().height = 10;                      // body: 5+10 .. 100-5-10 = 70 mm
    r.pageFooter().height = 10;
    r.pageFooter().add<SystemVariable>(QRectF(0, 0, 60, 5), SystemVariable::Kind::PageNofM);
    r.detail().height = 7;                           // 10 rows a page
    r.detail().add<DBText>(QRectF(0, 0, 20, 5), QStringLiteral("N"));

    const auto document = r.generate();
    ASSERT_EQ(document->pageCount(), 10);
    EXPECT_EQ(pageTexts(*document, 0).first(), "1");
    EXPECT_EQ(pageTexts(*document, 0).last(), QStringLiteral("Página 1 de 10"));
    EXPECT_EQ(pageTexts(*document, 9).at(9), "100");
    EXPECT_EQ(pageTexts(*document, 9).last(), QStringLiteral("Página 10 de 10"));
}

TEST_F(GenerationTest, KeepTogetherMovesAGroupThatDoesNotFitToTheNextPage)
{
    MemoryTable rows({"G", "N"});
    for (int i = 0; i < 6; ++i)
        rows.addRow({QStringLiteral("first"), qlonglong(i)});
    for (int i = 0; i < 4; ++i)
        rows.addRow({QStringLiteral("second"), qlonglong(i)});
    MemoryPipeline source(rows);
    Report r;
    r.pipeline = &source;
    r.page.paper = QSizeF(100, 100);
    r.page.margins = QMarginsF(0, 0, 0, 0);
    Group& g = r.addGroup(QStringLiteral("G"));
    g.header.height = 10;
    g.header.add<DBText>(QRectF(0, 0, 40, 5), QStringLiteral("G"));
    r.detail().height = 10;
    r.detail().add<DBText>(QRectF(0, 0, 40, 5), QStringLiteral("N"));
    // first group: 70 mm; second: 50 mm, only 30 mm left on page 1.
    for (bool keep : {false, true}) {
        g.keepTogether = keep;
        const auto document = r.generate();
        int page = -1;
        ASSERT_NE(findText(*document, QStringLiteral("second"), &page), nullptr);
        EXPECT_EQ(page, keep ? 1 : 0) << "keepTogether " << keep;
        EXPECT_EQ(document->pageCount(), 2);
    }
}

TEST_F(GenerationTest, AStretchingMemoGrowsItsBand)
{
    MemoryTable rows({"NOTE"});
    rows.addRow({QStringLiteral("palavra ").repeated(40).trimmed()});
    rows.addRow({QStringLiteral("curta")});
    MemoryPipeline source(rows);
    Report r;
    r.pipeline = &source;
    r.detail().height = 4;
    r.detail().stretch = true;
    auto& memo = r.detail().add<Memo>(QRectF(10, 0, 40, 4));
    memo.field = QStringLiteral("NOTE");
    memo.font.pointSize = 6;
    const auto document = r.generate();
    const auto shortOne = findText(*document, QStringLiteral("curta"));
    ASSERT_NE(shortOne, nullptr);
    double lastLongLine = 0;
    int longLines = 0;
    for (const DrawItem& item : document->page(0).items)
        if (item.text.startsWith(QStringLiteral("palavra"))) {
            ++longLines;
            lastLongLine = std::max(lastLongLine, item.rect.bottom());
            EXPECT_LE(item.rect.width(), 40.0 + 1e-9);
        }
    EXPECT_GT(longLines, 3);
    EXPECT_GE(shortOne->rect.top() + 1e-6, lastLongLine) << "the next row starts below the memo's last line";
}

TEST_F(GenerationTest, CheckBoxesBoundAndUnbound)
{
    MemoryTable rows({"FLAG"});
    rows.addRow({1.0});
    rows.addRow({0.0});
    rows.addRow({QVariant()});
    MemoryPipeline source(rows);
    Report r;
    r.pipeline = &source;
    r.pageHeader().height = 5;
    r.pageHeader().add<TmyCheckBox>(QRectF(0, 0, 3, 3)).checked = true;
    r.detail().height = 5;
    r.detail().add<TmyDBCheckBox>(QRectF(0, 0, 3, 3), QStringLiteral("FLAG"));
    const auto document = r.generate();
    std::vector<bool> states;
    for (const DrawItem& item : document->page(0).items)
        if (item.kind == DrawItem::Kind::CheckBox)
            states.push_back(item.checked);
    EXPECT_EQ(states, (std::vector<bool>{true, true, false, false}));
}

TEST_F(GenerationTest, TextsClippedToTheirFrameLoseWhatCrossesItsEdge)
{
    // "MMMM" is about 6.6 mm wide at 8 pt; a 10 mm frame holds five or six of them.
    const QString longText = QStringLiteral("MMMMMMMMMMMMMMMMMMMM1");
    struct Case {
        const char* why;
        Qt::Alignment alignment;
        bool clip;
        bool autoSize;
        QString text;
        bool cut;
        bool keepsEnd;
    };
    const Case cases[] = {
        {"left-aligned keeps its start", Qt::AlignLeft, true, false, longText, true, false},
        {"right-aligned keeps its end", Qt::AlignRight, true, false, longText, true, true},
        {"a text that fits is whole", Qt::AlignLeft, true, false, QStringLiteral("M1"), false, false},
        {"without clipping it overflows", Qt::AlignLeft, false, false, longText, false, false},
        {"an auto-sized frame grows instead", Qt::AlignLeft, true, true, longText, false, false},
    };
    for (const Case& c : cases) {
        MemoryTable rows({"TEXT"});
        rows.addRow({c.text});
        MemoryPipeline source(rows);
        Report r;
        r.pipeline = &source;
        r.detail().height = 5;
        auto& field = r.detail().add<DBText>(QRectF(0, 0, 10, 4), QStringLiteral("TEXT"));
        field.alignment = c.alignment;
        field.clipToFrame = c.clip;
        field.autoSize = c.autoSize;
        const auto document = r.generate();
        const QStringList texts = pageTexts(*document, 0);
        ASSERT_EQ(texts.size(), 1) << c.why;
        const QString shown = texts.first();
        if (!c.cut) {
            EXPECT_EQ(shown, c.text) << c.why;
            continue;
        }
        EXPECT_LT(shown.size(), c.text.size()) << c.why;
        EXPECT_GT(shown.size(), 2) << c.why;
        EXPECT_TRUE(c.keepsEnd ? c.text.endsWith(shown) : c.text.startsWith(shown)) << c.why << ": " << shown.toStdString();
        TextLayout layout;
        EXPECT_LE(layout.widthMm(field.font, shown), 10.0) << c.why;
        const QString oneMore = c.keepsEnd ? c.text.right(shown.size() + 1) : c.text.left(shown.size() + 1);
        EXPECT_GT(layout.widthMm(field.font, oneMore), 10.0) << c.why << ": the longest part that fits";
    }
}

TEST_F(GenerationTest, TextsShrunkToTheirFrameStayWholeOnTheirBaseline)
{
    // At 8 pt an amount of this size is about 23 mm wide.
    const QString amount = QStringLiteral("999.999.999.999,99");
    struct Case {
        const char* why;
        Qt::Alignment alignment;
        double frameWidth;
        bool shrinks;
    };
    const Case cases[] = {
        {"right-aligned, too wide", Qt::AlignRight, 12, true},
        {"left-aligned, too wide", Qt::AlignLeft, 12, true},
        {"far too wide", Qt::AlignRight, 4, true},
        {"a text that fits keeps its size", Qt::AlignRight, 40, false},
    };
    TextLayout layout;
    for (const Case& c : cases) {
        MemoryTable rows({"TEXT"});
        rows.addRow({amount});
        MemoryPipeline source(rows);
        Report r;
        r.pipeline = &source;
        r.page.margins = QMarginsF(0, 0, 0, 0);
        r.detail().height = 5;
        auto& field = r.detail().add<DBText>(QRectF(20, 1, c.frameWidth, 4), QStringLiteral("TEXT"));
        field.alignment = c.alignment;
        field.shrinkToFit = true;
        const auto document = r.generate();
        const auto item = findText(*document, amount);
        ASSERT_NE(item, nullptr) << c.why << ": never cut";
        const ReportFont& printed = document->fonts.at(size_t(item->font));
        EXPECT_EQ(item->alignment & Qt::AlignHorizontal_Mask, c.alignment) << c.why;
        EXPECT_DOUBLE_EQ(item->rect.left(), 20) << c.why;
        EXPECT_DOUBLE_EQ(item->rect.width(), c.frameWidth) << c.why;
        const double width = layout.widthMm(printed, amount);
        if (!c.shrinks) {
            EXPECT_EQ(printed, field.font) << c.why;
            continue;
        }
        EXPECT_LT(printed.pointSize, field.font.pointSize) << c.why;
        EXPECT_LE(width, c.frameWidth) << c.why;
        // The largest size that fits, in tenths of a point.
        ReportFont larger = printed;
        larger.pointSize = printed.pointSize + 0.1;
        EXPECT_GT(layout.widthMm(larger, amount), c.frameWidth) << c.why;
        EXPECT_EQ(printed.family, field.font.family) << c.why;
        EXPECT_EQ(printed.bold, field.font.bold) << c.why;
        // Same baseline as the design's size.
        EXPECT_NEAR(item->rect.top() + layout.ascentMm(printed), 1 + layout.ascentMm(field.font), 1e-9) << c.why;
    }
}

// A page number is fitted once the page count is known: "Página 9 de 12"
// shrinks, page 1 of a one-page report keeps its size.
TEST_F(GenerationTest, PageNumbersShrinkToTheirFrameOnceTheCountIsKnown)
{
    TextLayout layout;
    for (const int pages : {1, 12}) {
        MemoryTable rows({"N"});
        for (int i = 1; i <= pages; ++i)
            rows.addRow({qlonglong(i)});
        MemoryPipeline source(rows);
        Report r;
        r.pipeline = &source;
        r.page.paper = QSizeF(100, 100);
        r.pageFooter().height = 10;
        auto& number = r.pageFooter().add<SystemVariable>(QRectF(70, 2, 0, 5), SystemVariable::Kind::PageNofM);
        const double roomFor = layout.widthMm(number.font, QStringLiteral("Página 1 de 1"));
        number.frame.setWidth(roomFor + 0.1);
        number.shrinkToFit = true;
        r.detail().height = 60; // a row a page
        r.detail().add<DBText>(QRectF(0, 0, 20, 5), QStringLiteral("N"));
        const auto document = r.generate();
        ASSERT_EQ(document->pageCount(), pages);
        for (int p = 0; p < pages; ++p) {
            const DrawItem item = document->page(p).items.back();
            ASSERT_EQ(item.kind, DrawItem::Kind::PageText);
            const QString text = document->pageText(item.variable, p);
            const ReportFont& printed = document->fonts.at(size_t(item.font));
            EXPECT_LE(layout.widthMm(printed, text), item.rect.width()) << text.toStdString();
            if (pages == 1)
                EXPECT_EQ(printed, number.font);
            else
                EXPECT_LT(printed.pointSize, number.font.pointSize) << text.toStdString();
        }
    }
}

// A footer that does not fit below its group's last detail takes that detail
// to the next page with it: no page begins with a footer alone.
TEST_F(GenerationTest, AGroupFooterNeverBeginsAPageAlone)
{
    struct Case {
        const char* why;
        int rowsOfFirst;      // rows of group "a", then 3 of group "b"
        int pageOfLastARow;   // where the last row of "a" prints
        int pages;
    };
    // Body 100 mm: header 10 + rows 10 each + footer 10.
    const Case cases[] = {
        {"the break falls exactly before the footer", 9, 1, 2},
        {"the footer fits the page's end", 8, 0, 2},
        {"the break falls between rows", 10, 1, 2},
    };
    for (const Case& c : cases) {
        MemoryTable rows({"G", "N"});
        for (int i = 1; i <= c.rowsOfFirst; ++i)
            rows.addRow({QStringLiteral("a"), QStringLiteral("a%1").arg(i)});
        for (int i = 1; i <= 3; ++i)
            rows.addRow({QStringLiteral("b"), QStringLiteral("b%1").arg(i)});
        MemoryPipeline source(rows);
        Report r;
        r.pipeline = &source;
        r.page.paper = QSizeF(100, 100);
        r.page.margins = QMarginsF(0, 0, 0, 0);
        Group& g = r.addGroup(QStringLiteral("G"));
        g.header.height = 10;
        g.header.add<DBText>(QRectF(0, 0, 40, 5), QStringLiteral("G"));
        g.footer.height = 10;
        auto& count = g.footer.add<DBCalc>(QRectF(0, 0, 40, 5), QStringLiteral("N"), DBCalc::Kind::Count);
        count.mask = QStringLiteral("\"Quantidade \"0");
        count.resetGroup = &g;
        r.detail().height = 10;
        r.detail().add<DBText>(QRectF(0, 0, 40, 5), QStringLiteral("N"));

        const auto document = r.generate();
        EXPECT_EQ(document->pageCount(), c.pages) << c.why;
        int lastRowPage = -1;
        int footerPage = -1;
        ASSERT_NE(findText(*document, QStringLiteral("a%1").arg(c.rowsOfFirst), &lastRowPage), nullptr) << c.why;
        const auto footer = findText(*document, QStringLiteral("Quantidade %1").arg(c.rowsOfFirst), &footerPage);
        ASSERT_NE(footer, nullptr) << c.why;
        EXPECT_EQ(lastRowPage, c.pageOfLastARow) << c.why;
        EXPECT_EQ(footerPage, lastRowPage) << c.why;
        // Every page's items stay inside the page, none over another band's.
        for (int p = 0; p < document->pageCount(); ++p) {
            const QStringList texts = pageTexts(*document, p);
            EXPECT_FALSE(texts.first().startsWith(QStringLiteral("Quantidade"))) << c.why << " page " << p;
            std::vector<double> tops;
            for (const DrawItem& item : document->page(p).items) {
                EXPECT_LE(item.rect.top() + 10, 100 + 1e-6) << c.why;
                tops.push_back(item.rect.top());
            }
            std::sort(tops.begin(), tops.end());
            EXPECT_EQ(std::adjacent_find(tops.begin(), tops.end()), tops.end()) << c.why << " page " << p;
        }
    }
}

TEST_F(GenerationTest, CancellingStopsWithThePagesMadeSoFar)
{
    MemoryTable rows({"N"});
    for (int i = 0; i < 1000; ++i)
        rows.addRow({qlonglong(i)});
    MemoryPipeline source(rows);
    Report r;
    r.pipeline = &source;
    r.detail().height = 10;
    r.detail().add<DBText>(QRectF(0, 0, 20, 5), QStringLiteral("N"));
    GenerationControl control;
    std::vector<int> progress;
    control.pageDone = [&](const Document& d) {
        progress.push_back(d.pageCount());
        if (d.pageCount() == 3)
            control.cancelRequested = true;
    };
    const auto document = r.generate(&control);
    EXPECT_TRUE(document->cancelled);
    EXPECT_EQ(document->pageCount(), 4) << "the page open when cancelled is closed";
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 3, 4}));
}

TEST(ReportFonts, WindowsFamiliesUseMetricCompatibleFonts)
{
    for (const char* family : {"Arial", "MS Sans Serif"}) {
        ReportFont font;
        font.family = QString::fromLatin1(family);
        EXPECT_EQ(QFontInfo(font.toQFont()).family(), QStringLiteral("Liberation Sans")) << family;
    }
}

TEST(ReportImages, StretchedFillsTheFrameCentredKeepsItsSize)
{
    QImage picture(96, 48, QImage::Format_RGB32); // 25,4 x 12,7 mm at 96 dpi
    picture.fill(Qt::red);
    Report r;
    r.pageHeader().height = 30;
    auto& stretched = r.pageHeader().add<Image>(QRectF(0, 0, 40, 10));
    stretched.picture = picture;
    stretched.stretch = true;
    auto& centred = r.pageHeader().add<Image>(QRectF(50, 0, 40, 20));
    centred.picture = picture;
    centred.center = true;
    const auto document = r.generate();
    std::vector<QRectF> frames;
    for (const DrawItem& item : document->page(0).items)
        if (item.kind == DrawItem::Kind::Image)
            frames.push_back(item.rect.translated(-r.page.margins.left(), -r.page.margins.top()));
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], QRectF(0, 0, 40, 10));
    EXPECT_NEAR(frames[1].width(), 25.4, 1e-9);
    EXPECT_NEAR(frames[1].center().x(), 70, 1e-9);
    EXPECT_NEAR(frames[1].center().y(), 10, 1e-9);
    EXPECT_EQ(document->images.size(), 1u) << "one picture stored once";
}
