// velta.pkg_erro: the message a user reads for a raw database error.

#include "Packages.h"
#include "Routines.h"

#include <QRegularExpression>

namespace erpdb {

namespace {

// velta.pkg_erro.mensagem_erro(texto):
//   * the first Oracle code in the text ("ORA-nnnnn") decides;
//   * an application error (ORA-20000 to ORA-20999) is the program's own
//     message: its text after "ORA-2nnnn:", up to the error stack's next
//     "ORA-" line, trimmed;
//   * a code listed in VELTA.MENSAGEM_ERRO gives that table's message;
//   * anything else (no code, a code not listed) gives the raw text back.
//   NULL gives NULL.
void mensagemErro(Call& call)
{
    const auto raw = call.text(0);
    if (!raw)
        return call.setNull();
    static const QRegularExpression kCode(QStringLiteral("ORA-(\\d{5}):?"));
    const QRegularExpressionMatch m = kCode.match(*raw);
    if (!m.hasMatch())
        return call.setText(raw);

    const int code = m.captured(1).toInt();
    if (code >= 20000 && code <= 20999) {
        QString own = raw->mid(m.capturedEnd());
        const qsizetype stack = own.indexOf(QStringLiteral("\nORA-"));
        if (stack >= 0)
            own.truncate(stack);
        return call.setText(own.trimmed());
    }

    CachedQuery q(call, "SELECT MENSAGEM FROM VELTA.MENSAGEM_ERRO WHERE CODIGO_ERRO = ?1");
    q.bind(1, QStringLiteral("ORA-") + m.captured(1));
    call.setText(q.next() ? q.text(0) : *raw);
}

} // namespace

void registerPkgErro(RoutineRegistry& registry)
{
    registry.add({"VELTA", "PKG_ERRO", "MENSAGEM_ERRO", "VARCHAR2", 1, 1, mensagemErro});
}

} // namespace erpdb
