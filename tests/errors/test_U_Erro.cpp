// The error window as the application object's error handler, on the
// embedded ERP database: translated messages, the technical information on
// the clipboard, the ways to close it, the accounting failure path and what
// happens when the handler's own database calls fail.

#include "ErrorsTesting.h"

#include "errors/U_Erro.h"
#include "errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/db/Error.h"
#include "platform/ui/QueryTableModel.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTableView>

#include <sqlite3.h>

#include <functional>
#include <stdexcept>

namespace {

const QString kNumeroInvalido =
    QStringLiteral("Um valor informado não é um número válido. Verifique as informações e tente novamente.");

class ErrorWindow : public errorstest::WindowTest {
protected:
    ErrorWindow()
    {
        window = app.create<TF_Erro>();
        F_Erro = window;
        app.setErrorHandler([this](QObject* sender, const std::exception& e) {
            ++handlerCalls;
            window->Translate(sender, e);
        });
        // Acts as the user: notes what the window shows, then closes it.
        modal->onRun = [this](QWidget& shown) {
            if (&shown == window)
                seen.push_back({window->Memo1->toPlainText(), window->sMensagemTecnica});
            return onScreen ? onScreen(shown) : 0;
        };
    }

    // An error that a handler of the library lets out.
    void raise(const QString& message)
    {
        app.run(nullptr, [message] { throw db::Error(message); });
    }

    struct Seen {
        QString memo;
        QString technical;
    };

    TF_Erro* window = nullptr;
    int handlerCalls = 0;
    std::vector<Seen> seen;
    std::function<int(QWidget&)> onScreen; // what the user does while a window is shown
};

TEST_F(ErrorWindow, ShowsTheDatabasesTextAndKeepsTheRawOne)
{
    struct Row {
        const char* why;
        QString raw;
        QString shown;
    };
    const Row rows[] = {
        {"a known Oracle code: the table's sentence", QStringLiteral("ORA-01722: número inválido"), kNumeroInvalido},
        {"the program's own message, without the error stack",
         QStringLiteral("ORA-20001: Fornecedor bloqueado para pagamento.\nORA-06512: em \"VELTA_FIN.PKG_TITULO_PAGAR\", line 12"),
         QStringLiteral("Fornecedor bloqueado para pagamento.")},
        {"an unknown text comes back unchanged: quotes and colons travel as a bound value",
         QStringLiteral("Valor 'x' inválido para :empresa"), QStringLiteral("Valor 'x' inválido para :empresa")},
        {"the accounting marker in lower case is an ordinary error",
         QStringLiteral("ORA-20500: ctb_online: lote 12 recusado"), QStringLiteral("ctb_online: lote 12 recusado")},
    };
    for (const Row& r : rows) {
        seen.clear();
        raise(r.raw);
        ASSERT_EQ(seen.size(), 1u) << r.why;
        EXPECT_EQ(seen[0].memo, r.shown) << r.why;
        EXPECT_EQ(seen[0].technical, r.raw) << r.why;
    }
    EXPECT_EQ(modal->names, QStringList(std::size(rows), QStringLiteral("F_Erro")));
    EXPECT_TRUE(messages->shown.empty()) << "no plain box besides the window";
}

TEST_F(ErrorWindow, CopiesSixLinesForATwoLineMessage)
{
    const QString raw = QStringLiteral("ORA-02292: restrição de integridade violada - registro filho localizado");
    const QString expected = QStringLiteral("****** Mensagem Exibida ******\r\n"
                                            "O título não pode ser excluído.\r\n"
                                            "Há pagamentos que dependem dele.\r\n"
                                            "\r\n"
                                            "****** Mensagem Técnica ******\r\n")
        + raw + QStringLiteral("\r\n");
    onScreen = [this](QWidget&) {
        window->Copiarinformaestcnicas1->trigger();
        return 0;
    };
    // The database's text may break its lines either way.
    for (const QString& lineBreak : {QStringLiteral("\n"), QStringLiteral("\r\n")}) {
        exec(QStringLiteral("update VELTA.MENSAGEM_ERRO set MENSAGEM = :m where CODIGO_ERRO = 'ORA-02292'"),
             {QStringLiteral("O título não pode ser excluído.") + lineBreak
              + QStringLiteral("Há pagamentos que dependem dele.")});
        clipboard->copied.clear();
        raise(raw);

        ASSERT_EQ(clipboard->copied.size(), 1);
        EXPECT_EQ(clipboard->copied[0], expected);
        EXPECT_EQ(clipboard->copied[0].count(QStringLiteral("\r\n")), 6);
        EXPECT_EQ(window->Memo1->document()->blockCount(), 2) << "two lines on screen";
    }
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(ErrorWindow, OkFecharAndEnterCloseItEscapeDoesNot)
{
    struct Way {
        const char* name;
        std::function<void(TF_Erro&)> close;
    };
    const Way ways[] = {
        {"the OK button", [](TF_Erro& w) { QTest::mouseClick(w.SpeedButton1, Qt::LeftButton); }},
        {"the menu item Fechar", [](TF_Erro& w) { w.Fechar1->trigger(); }},
        {"Enter in the memo", [](TF_Erro& w) { QTest::keyClick(w.Memo1, Qt::Key_Return); }},
        {"Enter on the keypad", [](TF_Erro& w) { QTest::keyClick(w.Memo1, Qt::Key_Enter, Qt::KeypadModifier); }},
    };
    for (const Way& way : ways) {
        bool stayedAfterEscape = false;
        bool closed = false;
        int result = -1;
        onScreen = [&](QWidget&) {
            showActive(*window);
            EXPECT_TRUE(window->Memo1->hasFocus()) << way.name;
            QTest::keyClick(window->Memo1, Qt::Key_Escape);
            QTest::keyClick(window, Qt::Key_Escape);
            stayedAfterEscape = window->isVisible();
            way.close(*window);
            closed = !window->isVisible();
            result = window->result();
            window->hide();
            return result;
        };
        raise(QStringLiteral("ORA-00001: restrição exclusiva violada (VELTA_FIN.PK_TITULO)"));
        EXPECT_TRUE(stayedAfterEscape) << way.name;
        EXPECT_TRUE(closed) << way.name;
        EXPECT_EQ(result, QDialog::Accepted) << way.name;
    }
    EXPECT_FALSE(window->Image1->pixmap().isNull()) << "the background picture is a resource of the window";
    EXPECT_EQ(window->Image2->pixmap().size(), QSize(48, 49));
}

TEST_F(ErrorWindow, AccountingFailureWithoutInconsistenciesShowsNothing)
{
    raise(QStringLiteral("ORA-01722: número inválido"));
    ASSERT_EQ(seen.size(), 1u);

    raise(QStringLiteral("ORA-20500: CTB_ONLINE: lote 12 não contabilizado"));
    EXPECT_EQ(modal->names, QStringList{QStringLiteral("F_Erro")}) << "no window for the accounting failure";
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_EQ(window->sMensagemTecnica, QStringLiteral("ORA-01722: número inválido")) << "the last error's, untouched";
    EXPECT_EQ(window->Memo1->toPlainText(), kNumeroInvalido);
    freeReleasedWindows();
    EXPECT_TRUE(F_ProcessarContabilizacaoInconsistencia.isNull()) << "the listing made for it is gone";
    EXPECT_EQ(app.ownedCount(), 1) << "only the error window is left";
}

TEST_F(ErrorWindow, AccountingFailureListsTheInconsistenciesThenClearsThem)
{
    registra(2, QDate(2025, 3, 5), 31, QStringLiteral("NF"), QStringLiteral("4410-1"),
             QStringLiteral("Centro de custo 9.99 inexistente no plano de contas."));
    registra(1, QDate(2025, 3, 4), 30, QStringLiteral("DP"), QStringLiteral("4409-2"),
             QStringLiteral("Conta contábil do fornecedor não informada no cadastro."));
    registra(1, QDate(2025, 3, 5), 32, QStringLiteral("BOL"), QStringLiteral("4411-1"),
             QStringLiteral("Histórico padrão 45 inativo."));

    QStringList listed;
    int rowsDuringDisplay = -1;
    onScreen = [&](QWidget& shown) {
        auto* listing = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(&shown);
        EXPECT_NE(listing, nullptr);
        if (!listing)
            return 0;
        const QAbstractItemModel& grid = *listing->cxGrid1->model();
        const int documento = listing->Q_Inconsistencia.fieldByName(QStringLiteral("DOCUMENTO")).index();
        for (int row = 0; row < grid.rowCount(); ++row)
            listed << grid.index(row, documento).data().toString();
        rowsDuringDisplay = inconsistencyRows();
        return 0;
    };
    raise(QStringLiteral("ORA-20500: CTB_ONLINE: lote 12 não contabilizado\nORA-06512: em \"VELTA_FIS.PKG_CTB\", line 88"));

    EXPECT_EQ(modal->names, QStringList{QStringLiteral("F_ProcessarContabilizacaoInconsistencia")});
    // By date, then species: 04/03 DP; 05/03 BOL before NF.
    EXPECT_EQ(listed, (QStringList{"4409-2", "4411-1", "4410-1"}));
    EXPECT_EQ(rowsDuringDisplay, 3);
    EXPECT_EQ(inconsistencyRows(), 0) << "the table is emptied after the listing closes";
    exec(QStringLiteral("BEGIN VELTA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;"));
    EXPECT_EQ(inconsistencyRows(), 0) << "the package forgot what it had collected";
    EXPECT_TRUE(seen.empty()) << "the raw message is not shown";
    EXPECT_TRUE(window->sMensagemTecnica.isEmpty());
    EXPECT_TRUE(messages->shown.empty());
    freeReleasedWindows();
    EXPECT_TRUE(F_ProcessarContabilizacaoInconsistencia.isNull());
}

TEST_F(ErrorWindow, AFailingListingIsStillReleasedAndTheTableCleared)
{
    registra(1, QDate(2025, 3, 4), 30, QStringLiteral("DP"), QStringLiteral("4409-2"),
             QStringLiteral("Conta contábil do fornecedor não informada no cadastro."));
    onScreen = [](QWidget&) -> int { throw db::Error(QStringLiteral("ORA-03113: fim de arquivo no canal de comunicação")); };
    const QString raw = QStringLiteral("ORA-20500: CTB_ONLINE: lote 12 não contabilizado");
    raise(raw);

    EXPECT_EQ(handlerCalls, 1);
    EXPECT_EQ(inconsistencyRows(), 0);
    exec(QStringLiteral("BEGIN VELTA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;"));
    EXPECT_EQ(inconsistencyRows(), 0) << "the reset block ran";
    freeReleasedWindows();
    EXPECT_TRUE(F_ProcessarContabilizacaoInconsistencia.isNull());
    ASSERT_EQ(messages->shown.size(), 1u) << "the application object shows the error once";
    EXPECT_EQ(messages->shown[0].text, raw);
}

TEST_F(ErrorWindow, AFailingRecordingStepSkipsTheListingAndTheReset)
{
    registra(1, QDate(2025, 3, 4), 30, QStringLiteral("DP"), QStringLiteral("4409-2"), QStringLiteral("Sem conta."));
    ASSERT_EQ(sqlite3_exec(erp.get(), "DROP TABLE VELTA_FIS.INCONSISTENCIA_CONTABILIZACAO", nullptr, nullptr, nullptr),
              SQLITE_OK);
    const QString raw = QStringLiteral("ORA-20500: CTB_ONLINE: lote 12 não contabilizado");
    raise(raw);

    EXPECT_TRUE(modal->windows.empty());
    EXPECT_TRUE(F_ProcessarContabilizacaoInconsistencia.isNull()) << "no listing was made";
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, raw);
}

TEST_F(ErrorWindow, AFailingTranslationReachesTheApplicationObjectOnce)
{
    // The function is gone from the database.
    ASSERT_EQ(sqlite3_exec(erp.get(), "DELETE FROM temp.ORA_ROUTINES WHERE ROUTINE_NAME = 'MENSAGEM_ERRO'", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    const QString raw = QStringLiteral("ORA-01722: número inválido");
    raise(raw);

    EXPECT_EQ(handlerCalls, 1) << "the handler's failure is not handed back to it";
    EXPECT_TRUE(modal->windows.empty()) << "the window is not shown";
    EXPECT_EQ(window->sMensagemTecnica, raw) << "kept before the translation failed";
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].icon, ui::MessageBoxes::Icon::Error);
    EXPECT_EQ(messages->shown[0].text, raw) << "the user still reads the error";
}

} // namespace
