#include "PrintTesting.h"
#include "SampleReport.h"

#include "controls/NumEdit.h"
#include "platform/printer/PaperPrinter.h"
#include "platform/viewer/ReportViewer.h"
#include "platform/ui/SpeedButton.h"
#include "print/U_Preview.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>

#include <functional>

namespace {

using printtest::SampleReport;
using Zoom = report::ReportViewer::ZoomSetting;

class PreviewTest : public printtest::WindowTest {
protected:
    // Opens the preview of the sample report and acts as the user while it
    // is open; closes it afterwards if the user did not.
    void runPreview(TF_Preview& preview, const std::function<void(TF_Preview&)>& asUser)
    {
        modal->onRun = [&](QWidget& window) {
            showActive(window);
            asUser(preview);
            window.close();
            return 0;
        };
        preview.Execute(sample.report);
    }
    void runPreview(const std::function<void(TF_Preview&)>& asUser)
    {
        TF_Preview preview;
        runPreview(preview, asUser);
    }


    static void choosePage(TF_Preview& p, const char* page)
    {
        p.NumEdit1->selectAll();
        QTest::keyClicks(p.NumEdit1, page);
    }

    SampleReport sample;
};

TEST_F(PreviewTest, ProducesTheReportOnceWhenOpenedAndNotAgainWhenThePageBoxRegainsFocus)
{
    runPreview([&](TF_Preview& p) {
        EXPECT_TRUE(p.NumEdit1->hasFocus());
        EXPECT_EQ(sample.generations, 1);
        ASSERT_EQ(p.ppViewer1->pageCount(), 4);
        EXPECT_EQ(p.L_Status->text(), QStringLiteral("Página 1 de 4"));

        QTest::keyClick(p.NumEdit1, Qt::Key_Tab);
        EXPECT_TRUE(p.AdrockComboBox1->hasFocus());
        QTest::keyClick(p.AdrockComboBox1, Qt::Key_G, Qt::ControlModifier); // "Ir para página ..."
        EXPECT_TRUE(p.NumEdit1->hasFocus());
        EXPECT_EQ(sample.generations, 1);
    });
    EXPECT_EQ(modal->names, QStringList{QStringLiteral("F_Preview")});
}

TEST_F(PreviewTest, TypedPageIsShownOnEnterAndOnLeavingTheBox)
{
    runPreview([&](TF_Preview& p) {
        choosePage(p, "3");
        QTest::keyClick(p.NumEdit1, Qt::Key_Return);
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), 3);
        EXPECT_EQ(p.NumEdit1->Value(), 3);
        EXPECT_EQ(p.L_Status->text(), QStringLiteral("Página 3 de 4"));

        choosePage(p, "2");
        QTest::keyClick(p.NumEdit1, Qt::Key_Tab);
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), 2);

        // Beyond the report: the viewer shows the nearest page.
        p.NumEdit1->setFocus();
        choosePage(p, "99");
        QTest::keyClick(p.NumEdit1, Qt::Key_Return);
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), 4);
        EXPECT_EQ(p.NumEdit1->Value(), 4);
    });
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(PreviewTest, PageNumberBeyondTheIntegerRangeIsAConversionError)
{
    runPreview([&](TF_Preview& p) {
        p.NumEdit1->SetValue(10000000000.0);
        QTest::keyClick(p.NumEdit1, Qt::Key_Return);
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), 1);
    });
    ASSERT_FALSE(messages->shown.empty());
    EXPECT_EQ(messages->shown.front().text, QStringLiteral("'10000000000' não é um valor inteiro válido"));
}

// Where the viewer stands after a key in the page box.
struct KeyStep {
    const char* why;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int page;
    enum Position { Top, Bottom, Exactly } position;
    int pixels; // for Exactly
};

TEST_F(PreviewTest, KeysOfThePageBoxScrollAndTurnPages)
{
    // Page width on a maximised window: an A4 page is taller than the view.
    const KeyStep steps[] = {
        {"Page Down inside a page scrolls ten increments", Qt::Key_PageDown, Qt::NoModifier, 1, KeyStep::Exactly, 200},
        {"Down scrolls one increment", Qt::Key_Down, Qt::NoModifier, 1, KeyStep::Exactly, 220},
        {"Up scrolls one increment back", Qt::Key_Up, Qt::NoModifier, 1, KeyStep::Exactly, 200},
        {"Page Up inside a page scrolls ten increments back", Qt::Key_PageUp, Qt::NoModifier, 1, KeyStep::Top, 0},
        {"End scrolls to the bottom of the page", Qt::Key_End, Qt::NoModifier, 1, KeyStep::Bottom, 0},
        {"Page Down at the bottom goes to the top of the next page", Qt::Key_PageDown, Qt::NoModifier, 2,
         KeyStep::Top, 0},
        {"Page Up at the top goes to the bottom of the previous page", Qt::Key_PageUp, Qt::NoModifier, 1,
         KeyStep::Bottom, 0},
        {"Home scrolls to the top of the page", Qt::Key_Home, Qt::NoModifier, 1, KeyStep::Top, 0},
        {"Ctrl+End goes to the last page", Qt::Key_End, Qt::ControlModifier, 4, KeyStep::Top, 0},
        {"Ctrl+Shift+End only scrolls, like End", Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier, 4,
         KeyStep::Bottom, 0},
        {"Shift+Home only scrolls, like Home", Qt::Key_Home, Qt::ShiftModifier, 4, KeyStep::Top, 0},
        {"Ctrl+Home goes to the first page", Qt::Key_Home, Qt::ControlModifier, 1, KeyStep::Top, 0},
    };
    runPreview([&](TF_Preview& p) {
        QScrollBar& vertical = *p.ppViewer1->verticalScrollBar();
        ASSERT_GT(vertical.maximum(), 220) << "the page must be taller than the view by more than the steps below";
        ASSERT_EQ(vertical.singleStep(), 20);
        for (const KeyStep& step : steps) {
            SCOPED_TRACE(step.why);
            QTest::keyClick(p.NumEdit1, step.key, step.modifiers);
            EXPECT_EQ(p.ppViewer1->absolutePageNo(), step.page);
            EXPECT_EQ(p.NumEdit1->Value(), step.page);
            const int expected = step.position == KeyStep::Top ? 0
                : step.position == KeyStep::Bottom           ? vertical.maximum()
                                                             : step.pixels;
            EXPECT_EQ(vertical.value(), expected);
        }
    });
}

TEST_F(PreviewTest, LeftAndRightScrollOneIncrementSideways)
{
    runPreview([&](TF_Preview& p) {
        p.AdrockComboBox1->setCurrentIndex(8); // 150 %: wider than the view
        emit p.AdrockComboBox1->activated(8);
        QScrollBar& horizontal = *p.ppViewer1->horizontalScrollBar();
        ASSERT_GT(horizontal.maximum(), 40);
        QTest::keyClick(p.NumEdit1, Qt::Key_Right);
        QTest::keyClick(p.NumEdit1, Qt::Key_Right);
        EXPECT_EQ(horizontal.value(), 40);
        QTest::keyClick(p.NumEdit1, Qt::Key_Left);
        EXPECT_EQ(horizontal.value(), 20);
    });
}

TEST_F(PreviewTest, ZoomItemsSetTheViewersZoomAndGiveTheFocusBackToThePageBox)
{
    struct Item {
        const char* text;
        Zoom setting;
        int percent; // for Percentage
    };
    const Item items[] = {
        {"Página Inteira", Zoom::WholePage, 0}, {"Tamanho Normal", Zoom::Percentage, 100},
        {"10%", Zoom::Percentage, 10},          {"25%", Zoom::Percentage, 25},
        {"50%", Zoom::Percentage, 50},          {"75%", Zoom::Percentage, 75},
        {"100%", Zoom::Percentage, 100},        {"150%", Zoom::Percentage, 150},
        {"Largura da Página", Zoom::PageWidth, 0},
    };
    runPreview([&](TF_Preview& p) {
        EXPECT_EQ(p.AdrockComboBox1->currentText(), QStringLiteral("Largura da Página"));
        EXPECT_EQ(p.ppViewer1->zoomSetting(), Zoom::PageWidth);
        for (const Item& item : items) {
            SCOPED_TRACE(item.text);
            QTest::keyClick(p.NumEdit1, Qt::Key_Z, Qt::ControlModifier); // "Zoom" from the menu
            ASSERT_TRUE(p.AdrockComboBox1->hasFocus());
            const int index = p.AdrockComboBox1->findText(QString::fromUtf8(item.text));
            ASSERT_GE(index, 0);
            p.AdrockComboBox1->setCurrentIndex(index);
            emit p.AdrockComboBox1->activated(index);
            EXPECT_EQ(p.ppViewer1->zoomSetting(), item.setting);
            if (item.setting == Zoom::Percentage) {
                EXPECT_EQ(p.ppViewer1->zoomPercentage(), item.percent);
            }
            EXPECT_TRUE(p.NumEdit1->hasFocus());
        }
    });
}

TEST_F(PreviewTest, NormalSizeAndHundredPercentGiveTheSameZoom)
{
    runPreview([&](TF_Preview& p) {
        auto choose = [&](const QString& text) {
            const int index = p.AdrockComboBox1->findText(text);
            p.AdrockComboBox1->setCurrentIndex(index);
            emit p.AdrockComboBox1->activated(index);
            return p.ppViewer1->currentDpi();
        };
        const double normal = choose(QStringLiteral("Tamanho Normal"));
        choose(QStringLiteral("50%"));
        const double hundred = choose(QStringLiteral("100%"));
        EXPECT_DOUBLE_EQ(normal, 96.0);
        EXPECT_DOUBLE_EQ(hundred, normal);
    });
}

TEST_F(PreviewTest, PageBoxFollowsTheViewerWhileBrowsing)
{
    runPreview([&](TF_Preview& p) {
        const std::pair<ui::SpeedButton*, int> clicks[] = {
            {p.SpeedButton5, 2}, {p.SpeedButton5, 3}, {p.SpeedButton6, 4},
            {p.SpeedButton4, 3}, {p.SpeedButton3, 1}, {p.SpeedButton4, 1},
        };
        for (const auto& [button, page] : clicks) {
            SCOPED_TRACE(button->objectName().toStdString());
            button->click();
            EXPECT_EQ(p.ppViewer1->absolutePageNo(), page);
            EXPECT_EQ(p.NumEdit1->Value(), page);
        }
        EXPECT_TRUE(p.NumEdit1->hasFocus()) << "the paging buttons never take the focus";
    });
}

TEST_F(PreviewTest, EscClosesTheWindow)
{
    bool visibleAfterEsc = true;
    runPreview([&](TF_Preview& p) {
        QTest::keyClick(p.NumEdit1, Qt::Key_Escape);
        visibleAfterEsc = p.isVisible();
    });
    EXPECT_FALSE(visibleAfterEsc);
}

TEST_F(PreviewTest, CtrlPPrintsThePagesAlreadyMade)
{
    QTemporaryDir dir;
    QPrinter& printer = report::printerOf(sample.report);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("preview.pdf")));
    sample.report.showPrintDialog = false;

    runPreview([&](TF_Preview& p) { QTest::keyClick(p.NumEdit1, Qt::Key_P, Qt::ControlModifier); });
    EXPECT_EQ(sample.generations, 1) << "printing does not produce the report again";
    QFile pdf(dir.filePath(QStringLiteral("preview.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
}

} // namespace
