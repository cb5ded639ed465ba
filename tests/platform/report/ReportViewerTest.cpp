#include "FixtureReport.h"

#include "platform/printer/PaperPrinter.h"
#include "platform/report/Document.h"
#include "platform/report/MemoryPipeline.h"
#include "platform/viewer/ReportViewer.h"

#include <gtest/gtest.h>

#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>

using report::ReportViewer;
using report::testing::FixtureReport;

namespace {

int pdfPageCount(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return static_cast<int>(p.readAllStandardOutput().count('\f'));
}

} // namespace

TEST(ReportViewer, AfterPrintRunsOncePerRowWhenShownAndThenPrinted)
{
    FixtureReport fixture;
    QTemporaryDir dir;
    QPrinter& printer = report::printerOf(fixture.report);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    fixture.report.showPrintDialog = false;

    ReportViewer viewer;
    viewer.resize(800, 600);
    viewer.setReport(&fixture.report);
    viewer.produce();
    ASSERT_EQ(viewer.pageCount(), 2);
    EXPECT_EQ(fixture.detailAfterPrints, 20);
    EXPECT_EQ(fixture.summaryBeforePrints, 1);

    viewer.print();
    EXPECT_EQ(fixture.detailAfterPrints, 20) << "printing sends the pages made, not a new generation";
    EXPECT_EQ(fixture.summaryBeforePrints, 1);
    EXPECT_EQ(pdfPageCount(dir.filePath(QStringLiteral("printed.pdf"))), 2);
}

TEST(ReportViewer, NavigatesPagesAndReportsThem)
{
    report::MemoryTable rows({"N"});
    for (int i = 0; i < 50; ++i)
        rows.addRow({qlonglong(i)});
    report::MemoryPipeline pipeline(rows);
    report::Report r;
    r.pipeline = &pipeline;
    r.page.paper = QSizeF(100, 100);
    r.page.margins = QMarginsF(0, 0, 0, 0);
    r.detail().height = 10; // 10 rows a page: 5 pages
    r.detail().add<report::DBText>(QRectF(0, 0, 20, 5), QStringLiteral("N"));

    ReportViewer viewer;
    viewer.resize(600, 400);
    viewer.setReport(&r);
    int pageSignals = 0;
    QObject::connect(&viewer, &ReportViewer::pageChanged, [&] { ++pageSignals; });
    viewer.produce();
    ASSERT_EQ(viewer.pageCount(), 5);
    EXPECT_EQ(viewer.statusText(), QStringLiteral("Página 1 de 5"));

    struct Step { const char* name; std::function<void()> action; int expected; };
    const Step steps[] = {
        {"last", [&] { viewer.lastPage(); }, 5},
        {"prior", [&] { viewer.priorPage(); }, 4},
        {"first", [&] { viewer.firstPage(); }, 1},
        {"prior on the first stays", [&] { viewer.priorPage(); }, 1},
        {"next", [&] { viewer.nextPage(); }, 2},
        {"absolute", [&] { viewer.gotoPage(4); }, 4},
        {"beyond the last shows the last", [&] { viewer.gotoPage(99); }, 5},
        {"below the first shows the first", [&] { viewer.gotoPage(0); }, 1},
    };
    for (const Step& step : steps) {
        step.action();
        EXPECT_EQ(viewer.absolutePageNo(), step.expected) << step.name;
    }
    // first page shown, then last, prior, first, next, 4, 5, 1 (the stay sends none)
    EXPECT_EQ(pageSignals, 1 + 7);
    viewer.gotoPage(3);
    EXPECT_EQ(viewer.statusText(), QStringLiteral("Página 3 de 5"));
}

TEST(ReportViewer, ZoomModes)
{
    FixtureReport fixture; // A5 portrait: 148 x 210 mm
    ReportViewer viewer;
    viewer.resize(700, 500);
    viewer.setReport(&fixture.report);
    viewer.produce();
    const double usableWidth = viewer.viewport()->width() - 2 * viewer.deadSpace;
    const double usableHeight = viewer.viewport()->height() - 2 * viewer.deadSpace;

    viewer.setZoomSetting(ReportViewer::ZoomSetting::PageWidth);
    EXPECT_NEAR(viewer.currentDpi() * 148 / 25.4, usableWidth, 1e-6);

    viewer.setZoomSetting(ReportViewer::ZoomSetting::WholePage);
    EXPECT_NEAR(viewer.currentDpi() * 210 / 25.4, std::min(usableHeight, usableWidth * 210 / 148), 1e-6);
    EXPECT_EQ(viewer.verticalScrollBar()->maximum(), 0) << "the whole page fits";

    viewer.setZoomPercentage(150);
    EXPECT_EQ(viewer.zoomSetting(), ReportViewer::ZoomSetting::Percentage);
    EXPECT_DOUBLE_EQ(viewer.currentDpi(), 144.0);
    EXPECT_GT(viewer.verticalScrollBar()->maximum(), 0);
}

TEST(ReportViewer, ShowsTheFirstPageWhileTheRestIsProduced)
{
    report::MemoryTable rows({"N"});
    for (int i = 0; i < 2000; ++i)
        rows.addRow({qlonglong(i)});
    report::MemoryPipeline pipeline(rows);
    report::Report r;
    r.pipeline = &pipeline;
    r.detail().height = 5;
    r.detail().add<report::DBText>(QRectF(0, 0, 20, 5), QStringLiteral("N"));
    r.pageFooter().height = 5;
    r.pageFooter().add<report::SystemVariable>(QRectF(0, 0, 50, 5), report::SystemVariable::Kind::PageNofM);

    ReportViewer viewer;
    viewer.resize(600, 400);
    viewer.setReport(&r);
    QStringList firstStatuses;
    bool completeAtFirstPage = true;
    int pagesAtFirstPage = 0;
    QObject::connect(&viewer, &ReportViewer::pageChanged, [&] {
        if (pagesAtFirstPage == 0) {
            pagesAtFirstPage = viewer.pageCount();
            completeAtFirstPage = viewer.document()->complete;
        }
    });
    QObject::connect(&viewer, &ReportViewer::statusChanged, [&] { firstStatuses << viewer.statusText(); });
    viewer.produce();
    EXPECT_EQ(pagesAtFirstPage, 1);
    EXPECT_FALSE(completeAtFirstPage);
    ASSERT_FALSE(firstStatuses.isEmpty());
    EXPECT_EQ(firstStatuses.first(), QStringLiteral("Gerando página 1"));
    EXPECT_EQ(firstStatuses.last(), QStringLiteral("Página 1 de %1").arg(viewer.pageCount()));
    EXPECT_GT(viewer.pageCount(), 30);
}

TEST(ReportViewer, CancellingKeepsThePagesMade)
{
    report::MemoryTable rows({"N"});
    for (int i = 0; i < 2000; ++i)
        rows.addRow({qlonglong(i)});
    report::MemoryPipeline pipeline(rows);
    report::Report r;
    r.pipeline = &pipeline;
    r.detail().height = 5;
    r.detail().add<report::DBText>(QRectF(0, 0, 20, 5), QStringLiteral("N"));

    ReportViewer viewer;
    viewer.setReport(&r);
    // The user's cancel arrives through the event loop the viewer runs between pages.
    QObject::connect(&viewer, &ReportViewer::pageChanged, &viewer, &ReportViewer::cancel, Qt::QueuedConnection);
    viewer.produce();
    EXPECT_TRUE(viewer.document()->cancelled);
    EXPECT_GE(viewer.pageCount(), 1);
    EXPECT_LT(viewer.pageCount(), 10);
    EXPECT_TRUE(viewer.statusText().startsWith(QStringLiteral("Geração cancelada")));
}

// "Last page" pressed while the pages are still being made goes to the
// report's last page once it is made, not to the last one made so far;
// cancelling stops on the last page made, and moving elsewhere stops
// following.
TEST(ReportViewer, LastPageWhileProducingGoesToTheReportsLastPage)
{
    report::MemoryTable rows({"N"});
    for (int i = 0; i < 2000; ++i)
        rows.addRow({qlonglong(i)});
    report::MemoryPipeline pipeline(rows);
    report::Report r;
    r.pipeline = &pipeline;
    r.detail().height = 5;
    r.detail().add<report::DBText>(QRectF(0, 0, 20, 5), QStringLiteral("N"));
    r.pageFooter().height = 5;
    r.pageFooter().add<report::SystemVariable>(QRectF(0, 0, 50, 5), report::SystemVariable::Kind::PageNofM);

    enum class Then { Nothing, Cancel, GoFirst };
    struct Case { const char* why; Then then; };
    for (const Case& c : {Case{"last pressed on the first page made", Then::Nothing},
                          Case{"last pressed, then cancelled", Then::Cancel},
                          Case{"last pressed, then the first page asked for", Then::GoFirst}}) {
        pipeline.first();
        ReportViewer viewer;
        viewer.resize(600, 400);
        viewer.setReport(&r);
        bool pressed = false;
        int pagesWhenPressed = 0;
        bool followed = false;
        // The user's click arrives through the event loop the viewer runs between pages.
        QObject::connect(&viewer, &ReportViewer::statusChanged, &viewer, [&] {
            if (!viewer.isProducing())
                return;
            if (!pressed) {
                pressed = true;
                pagesWhenPressed = viewer.pageCount();
                viewer.lastPage();
                followed = viewer.isFollowingToLastPage();
                if (c.then == Then::Cancel)
                    viewer.cancel();
                if (c.then == Then::GoFirst)
                    viewer.firstPage();
            }
        }, Qt::QueuedConnection);
        viewer.produce();
        ASSERT_TRUE(pressed) << c.why;
        EXPECT_TRUE(followed) << c.why;
        EXPECT_FALSE(viewer.isFollowingToLastPage()) << c.why;
        switch (c.then) {
        case Then::Nothing:
            EXPECT_GT(viewer.pageCount(), pagesWhenPressed + 30) << c.why;
            EXPECT_EQ(viewer.absolutePageNo(), viewer.pageCount()) << c.why;
            EXPECT_EQ(viewer.statusText(), QStringLiteral("Página %1 de %1").arg(viewer.pageCount())) << c.why;
            break;
        case Then::Cancel:
            EXPECT_TRUE(viewer.document()->cancelled) << c.why;
            EXPECT_EQ(viewer.absolutePageNo(), viewer.pageCount()) << c.why;
            EXPECT_TRUE(viewer.statusText().startsWith(QStringLiteral("Geração cancelada"))) << c.why;
            break;
        case Then::GoFirst:
            EXPECT_GT(viewer.pageCount(), 30) << c.why;
            EXPECT_EQ(viewer.absolutePageNo(), 1) << c.why;
            break;
        }
    }
}
