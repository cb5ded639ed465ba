// Raises two errors on an embedded database, as a window's handler would, and
// saves what the user sees: the error window with a translated message, and
// the inconsistency listing of a failed accounting posting (whose report is
// also printed to a PDF file):
//   errors_screenshot erro.png listagem.png relatorio.pdf

#include "errors/U_Erro.h"
#include "errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/db/Database.h"
#include "platform/db/DateTime.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/velta_db_handle.h"
#include "platform/erpdb/Accounts.h"
#include "platform/erpdb/ErpDatabase.h"
#include "platform/printer/PaperPrinter.h"
#include "platform/ui/Application.h"
#include "platform/ui/SpeedButton.h"

#include <QApplication>
#include <QPrinter>
#include <QTimer>

#include <cstdio>

namespace {

void registra(int empresa, const QDate& data, int chave, const char* especie, const char* documento,
              const QString& descricao)
{
    db::Query q;
    q.setSqlText(QStringLiteral("BEGIN VELTA_FIS.PKG_INCONSISTENCIA_CONTABIL.registra_inconsistencia("
                                ":empresa, :data, :chave, :especie, :documento, :descricao); END;"));
    q.paramByName(QStringLiteral("empresa")).setAsInteger(empresa);
    q.paramByName(QStringLiteral("data")).setAsDate(db::toDays(data));
    q.paramByName(QStringLiteral("chave")).setAsInteger(chave);
    q.paramByName(QStringLiteral("especie")).setAsString(QString::fromUtf8(especie));
    q.paramByName(QStringLiteral("documento")).setAsString(QString::fromUtf8(documento));
    q.paramByName(QStringLiteral("descricao")).setAsString(descricao);
    q.execSql();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication qt(argc, argv);
    if (argc < 4) {
        std::fputs("usage: errors_screenshot erro.png listagem.png relatorio.pdf\n", stderr);
        return 2;
    }
    const QString erroPng = QString::fromLocal8Bit(argv[1]);
    const QString listagemPng = QString::fromLocal8Bit(argv[2]);
    const QString relatorioPdf = QString::fromLocal8Bit(argv[3]);

    erpdb::Handle erp{erpdb::openInMemory({QStringLiteral("VELTA"), erpdb::randomPassword(16),
                                           erpdb::randomPassword(29)})};
    VeltaDbHandle handle{sizeof(VeltaDbHandle), VELTA_DB_DRIVER_EMBEDDED, erp.get()};
    db::Database database{QStringLiteral("Data_Base")};
    database.bind(&handle);

    bool erroSaved = false;
    bool listagemSaved = false;
    {
        ui::Application app;
        F_Erro = app.create<TF_Erro>();
        app.setErrorHandler([](QObject* sender, const std::exception& e) { F_Erro->Translate(sender, e); });

        QTimer::singleShot(1000, F_Erro, [&] {
            erroSaved = F_Erro->grab().save(erroPng);
            F_Erro->SpeedButton1->click();
        });
        app.run(nullptr, [] {
            throw db::Error(QStringLiteral("ORA-02291: restrição de integridade (VELTA_FIN.FK_TITULO_FORNECEDOR) "
                                           "violada - chave mãe não localizada"));
        });

        const QDate hoje = QDate::currentDate();
        registra(1, hoje.addDays(-1), 100231, "DP", "100000-1",
                 QStringLiteral("Conta contábil do fornecedor não informada no cadastro."));
        registra(1, hoje, 100245, "NF", "100003-2", QStringLiteral("Centro de custo 9.99 inexistente no plano de contas."));
        registra(2, hoje, 100250, "BOL", "100006-1",
                 QStringLiteral("Histórico padrão 45 inativo; o lançamento de baixa não pode usar um histórico "
                                "inativo. ").repeated(5).trimmed());
        QTimer::singleShot(1500, &app, [&] {
            TF_ProcessarContabilizacaoInconsistencia* listagem = F_ProcessarContabilizacaoInconsistencia;
            if (!listagem)
                return;
            listagemSaved = listagem->grab().save(listagemPng);
            QPrinter& printer = report::printerOf(listagem->Relatorio);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(relatorioPdf);
            listagem->B_Imprime->click();
            listagem->B_Sair->click();
        });
        app.run(nullptr, [] { throw db::Error(QStringLiteral("ORA-20500: CTB_ONLINE: lote 12 não contabilizado")); });
    }
    database.unbind();
    std::printf("error window saved: %s, listing saved: %s\n", erroSaved ? "yes" : "no", listagemSaved ? "yes" : "no");
    return erroSaved && listagemSaved ? 0 : 1;
}
