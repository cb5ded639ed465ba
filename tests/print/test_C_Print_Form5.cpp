#include "PrintTesting.h"
#include "SampleReport.h"

#include "platform/viewer/ReportViewer.h"
#include "platform/ui/Abort.h"
#include "platform/ui/LangDispatcher.h"
#include "platform/ui/SpeedButton.h"
#include "print/C_Print_Form5.h"
#include "print/U_Preview.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QStandardItemModel>
#include <QTableView>

#include <functional>
#include <stdexcept>

namespace {

// A report window as the library's report window is built: both buttons
// bound to its B_VisualizaClick, which tells them apart by Sender.
class TestReportForm : public TF_Print_Form5 {
public:
    TestReportForm() : TF_Print_Form5(nullptr, DeferFormCreate{})
    {
        setFixedSize(481, 260);
        edCodigo = addField<QLineEdit>(50);
        edNome = addField<QLineEdit>(80);
        memo = addField<QPlainTextEdit>(110);
        grid = addField<QTableView>(160);
        auto* model = new QStandardItemModel(2, 3, grid); // owned by the grid
        grid->setModel(model);
        B_Imprime->OnClick = [this](QObject* Sender) { B_VisualizaClick(Sender); };
        FormCreate(this);
    }

    void B_VisualizaClick(QObject* Sender) override
    {
        TF_Print_Form5::B_VisualizaClick(Sender);
        senders.push_back(Sender);
        if (action)
            action();
    }

    template <class W>
    W* addField(int top)
    {
        auto* w = new W(this); // owned by the form
        w->setGeometry(10, top, 200, w->inherits("QTableView") ? 90 : 24);
        return w;
    }

    QLineEdit* edCodigo = nullptr;
    QLineEdit* edNome = nullptr;
    QPlainTextEdit* memo = nullptr;
    QTableView* grid = nullptr;
    std::vector<QObject*> senders;
    std::function<void()> action; // what the click does besides being counted
};

class PrintFormTest : public printtest::WindowTest {};

TEST_F(PrintFormTest, ClickRunsTheBoundHandlerWithTheButtonAsSender)
{
    TestReportForm form;
    form.B_Visualiza->click();
    form.B_Imprime->click();
    EXPECT_EQ(form.senders, (std::vector<QObject*>{form.B_Visualiza, form.B_Imprime}));
}

TEST_F(PrintFormTest, SecondClickWhileTheFirstActionRunsDoesNothing)
{
    TestReportForm form;
    form.action = [&] {
        form.action = nullptr;
        form.B_Imprime->click(); // delivered while the first action still runs
        form.B_Visualiza->click();
    };
    form.B_Visualiza->click();
    EXPECT_EQ(form.senders, std::vector<QObject*>{form.B_Visualiza});
    EXPECT_TRUE(messages->shown.empty()) << "the refused clicks end silently";

    form.B_Imprime->click();
    form.B_Visualiza->click();
    EXPECT_EQ(form.senders.size(), 3u) << "both buttons work again once the action ended";
}

TEST_F(PrintFormTest, HandlerThatRaisesLeavesBothButtonsUsable)
{
    TestReportForm form;
    form.action = [&] {
        form.action = nullptr;
        throw std::runtime_error("falha no relatório");
    };
    form.B_Visualiza->click();
    ASSERT_EQ(messages->texts(), QStringList{QStringLiteral("falha no relatório")});

    form.B_Imprime->click();
    form.B_Visualiza->click();
    EXPECT_EQ(form.senders.size(), 3u);
    EXPECT_EQ(messages->shown.size(), 1u);
}

TEST_F(PrintFormTest, FieldWhoseExitHandlerRefusesItsValueStopsTheClick)
{
    TestReportForm form;
    int exits = 0;
    form.FieldExits.set(*form.edCodigo, [&](QObject*) {
        ++exits;
        if (form.edCodigo->text() != QStringLiteral("10")) {
            ui::Application::instance().messages().warning(QStringLiteral("Código inválido"));
            form.edCodigo->setFocus();
            throw ui::Abort();
        }
    });
    showActive(form);
    form.edCodigo->setFocus();
    form.edCodigo->setText(QStringLiteral("X"));

    form.B_Visualiza->click();
    EXPECT_TRUE(form.senders.empty()) << "the refusal, not the report";
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Código inválido")});
    EXPECT_TRUE(form.edCodigo->hasFocus());

    form.edCodigo->setText(QStringLiteral("10"));
    form.B_Imprime->click();
    EXPECT_EQ(form.senders, std::vector<QObject*>{form.B_Imprime});
    EXPECT_EQ(exits, 2) << "the exit check runs once per click, not again as the focus leaves";
    EXPECT_FALSE(form.edCodigo->hasFocus()) << "the active control was cleared";
}

TEST_F(PrintFormTest, ImprimeWithNothingBoundRunsTheGuardOnly)
{
    TF_Print_Form5 form;
    form.B_Imprime->click();
    form.B_Visualiza->click();
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(PrintFormTest, EnterMovesOnInEditsBreaksLinesInMemosAndMovesTheGridColumn)
{
    TestReportForm form;
    showActive(form);
    int returnsSeen = 0;
    QObject::connect(form.edCodigo, &QLineEdit::returnPressed, [&] { ++returnsSeen; });

    form.edCodigo->setFocus();
    QTest::keyClick(form.edCodigo, Qt::Key_Return);
    EXPECT_TRUE(form.edNome->hasFocus());
    EXPECT_EQ(returnsSeen, 0) << "the edit gets no Enter";

    form.memo->setFocus();
    QTest::keyClicks(form.memo, "linha 1");
    QTest::keyClick(form.memo, Qt::Key_Return);
    QTest::keyClicks(form.memo, "linha 2");
    EXPECT_EQ(form.memo->toPlainText(), QStringLiteral("linha 1\nlinha 2"));
    EXPECT_TRUE(form.memo->hasFocus());

    form.grid->setFocus();
    form.grid->setCurrentIndex(form.grid->model()->index(1, 1));
    QTest::keyClick(form.grid, Qt::Key_Return);
    EXPECT_EQ(form.grid->currentIndex().column(), 2);
    QTest::keyClick(form.grid, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(form.grid->currentIndex().column(), 0) << "from the last column back to the first";
    EXPECT_EQ(form.grid->currentIndex().row(), 1);
    EXPECT_TRUE(form.grid->hasFocus());
}

TEST_F(PrintFormTest, EscDoesNotCloseAReportWindow)
{
    TestReportForm form;
    showActive(form);
    form.edCodigo->setFocus();
    QTest::keyClick(form.edCodigo, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(PrintFormTest, SairClosesTheWindow)
{
    TestReportForm form;
    showActive(form);
    form.B_Sair->click();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(PrintFormTest, TextsFollowTheLanguageOfTheDispatcher)
{
    struct Texts {
        int language;
        const char *title, *visualiza, *imprime, *envia, *sair, *hintVisualiza, *hintSair;
    };
    const Texts table[] = {
        {1, "Relatorio", "&Visualiza", "&Imprime", "&Envia", "&Sair", "Exibir o relatório em vídeo",
         "Fechar a janela"},
        {2, "Reporte", "&Ver", "&Imprime", "&Envia", "&Salir", "Vea el informe en video", "Cierre la ventana"},
        {3, "Report", "&View", "&Print", "&Send", "E&xit", "View the report on video", "Close the window"},
    };
    ui::LangDispatcher dispatcher;
    TF_Print_Form5 form;
    form.siLang_F_Print_Form5.setDispatcher(&dispatcher);
    for (const Texts& t : table) {
        SCOPED_TRACE(t.language);
        dispatcher.setActiveLanguage(t.language);
        EXPECT_EQ(form.windowTitle(), QString::fromUtf8(t.title));
        EXPECT_EQ(form.B_Visualiza->text(), QString::fromUtf8(t.visualiza));
        EXPECT_EQ(form.B_Imprime->text(), QString::fromUtf8(t.imprime));
        EXPECT_EQ(form.B_Envia->text(), QString::fromUtf8(t.envia));
        EXPECT_EQ(form.B_Sair->text(), QString::fromUtf8(t.sair));
        EXPECT_EQ(form.B_Visualiza->toolTip(), QString::fromUtf8(t.hintVisualiza));
        EXPECT_EQ(form.B_Sair->toolTip(), QString::fromUtf8(t.hintSair));
        EXPECT_EQ(form.B_Exportar->text(), QStringLiteral("E&xportar")) << "not translated";
    }
}

TEST_F(PrintFormTest, LayoutShowsThreeButtonsAndHidesTheTwoReservedOnes)
{
    TF_Print_Form5 form;
    showActive(form);
    EXPECT_EQ(form.size(), QSize(481, 199));
    EXPECT_TRUE(form.B_Visualiza->isVisible());
    EXPECT_TRUE(form.B_Imprime->isVisible());
    EXPECT_TRUE(form.B_Sair->isVisible());
    EXPECT_FALSE(form.B_Exportar->isVisible());
    EXPECT_FALSE(form.B_Envia->isVisible());
    EXPECT_EQ(form.B_Visualiza->size(), QSize(65, 26));
    EXPECT_LT(form.B_Visualiza->x(), form.B_Imprime->x());
    EXPECT_LT(form.B_Imprime->x(), form.B_Sair->x());
    EXPECT_TRUE(form.PrintDialog1->testOption(QAbstractPrintDialog::PrintPageRange));
}

// Glyph and caption share the 65 x 26 button: the caption keeps one whole
// line of its font (descenders and the accelerator's underline) below the
// glyph, in every language.
TEST_F(PrintFormTest, ToolBarCaptionsFitWholeUnderTheirGlyphs)
{
    TF_Print_Form5 form;
    for (ui::SpeedButton* button : {form.B_Visualiza, form.B_Imprime, form.B_Exportar, form.B_Envia, form.B_Sair}) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_EQ(button->size(), QSize(65, 26));
        const QFontMetrics fm(button->font());
        const QRect caption = button->captionRect();
        const QRect glyph = button->glyphRect();
        EXPECT_TRUE(button->rect().contains(caption));
        EXPECT_GE(caption.height(), fm.height());
        EXPECT_FALSE(caption.intersects(glyph));
        EXPECT_GE(glyph.height(), 10) << "the glyph must stay recognisable";
        for (const QString& text : {button->text(), QStringLiteral("&Ver"), QStringLiteral("&Print"),
                                    QStringLiteral("E&xit"), QStringLiteral("&Salir")})
            EXPECT_LE(fm.horizontalAdvance(QString(text).remove(QLatin1Char('&'))), caption.width()) << text.toStdString();
    }
}

TEST_F(PrintFormTest, ThePrintButtonShowsAPrinterNotTheSaveGlyph)
{
    TF_Print_Form5 form;
    const QImage print = form.B_Imprime->icon().pixmap(16).toImage();
    const QImage save = form.style()->standardIcon(QStyle::SP_DialogSaveButton).pixmap(16).toImage();
    EXPECT_FALSE(print.isNull());
    EXPECT_NE(print.convertToFormat(QImage::Format_ARGB32), save.convertToFormat(QImage::Format_ARGB32));
}

TEST_F(PrintFormTest, ConfiguraShowsThePrinterDialog)
{
    TF_Print_Form5 form;
    form.B_ConfiguraClick(&form);
    EXPECT_EQ(modal->names, QStringList{QStringLiteral("PrintDialog1")});
}

TEST_F(PrintFormTest, PreviewShowsTheReportAndReleasesTheWindow)
{
    printtest::SampleReport sample;
    TF_Print_Form5 form;
    int pages = 0;
    modal->onRun = [&](QWidget& window) {
        showActive(window);
        pages = F_Preview->ppViewer1->pageCount();
        return 0;
    };
    form.Preview(&form, sample.report);
    EXPECT_EQ(modal->names, QStringList{QStringLiteral("F_Preview")});
    EXPECT_EQ(pages, 4);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(F_Preview.isNull());
    EXPECT_EQ(app.ownedCount(), 0);
}

TEST_F(PrintFormTest, PreviewReleasesTheWindowAlsoWhenShowingFails)
{
    printtest::SampleReport sample;
    TF_Print_Form5 form;
    modal->onRun = [](QWidget&) -> int { throw std::runtime_error("sem vídeo"); };
    EXPECT_THROW(form.Preview(&form, sample.report), std::runtime_error);
    ASSERT_EQ(modal->windows.size(), 1u);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(modal->windows.front().isNull());
    EXPECT_EQ(app.ownedCount(), 0);
}

} // namespace
