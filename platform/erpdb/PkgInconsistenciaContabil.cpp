// VELTA_FIS.PKG_INCONSISTENCIA_CONTABIL: the inconsistencies of an online
// accounting posting. The posting collects what it finds wrong in the
// package's session memory (registra_inconsistencia); when the posting has
// failed, grava_inconsistencia writes the collection into
// VELTA_FIS.INCONSISTENCIA_CONTABILIZACAO for the user to read, and
// zera_inconsistencia forgets it.

#include "Packages.h"
#include "Routines.h"

#include "platform/db/Error.h"

namespace erpdb {

namespace {

// registra_inconsistencia(empresa, data, chave, especie, documento, descricao):
// collects one inconsistency; the date and the description are required
// (ORA-01400 otherwise, as the table's NOT NULL would say).
void registraInconsistencia(Call& call)
{
    PendingInconsistency item;
    item.empresa = call.number(0);
    const auto data = call.date(1);
    item.chave = call.number(2);
    item.especie = call.text(3).value_or(QString());
    item.documento = call.text(4).value_or(QString());
    item.descricao = call.text(5).value_or(QString());
    if (!data || item.descricao.isEmpty())
        throw db::Error::oracle(1400, QStringLiteral("não é possível inserir NULL em "
                                                     "(\"VELTA_FIS\".\"INCONSISTENCIA_CONTABILIZACAO\")"));
    item.data = *data;
    call.session().inconsistencies.push_back(std::move(item));
    call.setNull();
}

// grava_inconsistencia: appends the collected inconsistencies to the table,
// each with the session's user; the collection stays until zera_inconsistencia.
void gravaInconsistencia(Call& call)
{
    for (const PendingInconsistency& item : call.session().inconsistencies) {
        CachedQuery q(call, "INSERT INTO VELTA_FIS.INCONSISTENCIA_CONTABILIZACAO"
                            " (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO, USUARIO)"
                            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        q.bind(1, item.empresa).bind(2, item.data).bind(3, item.chave).bind(4, item.especie)
            .bind(5, item.documento).bind(6, item.descricao).bind(7, call.session().user);
        q.next();
    }
    call.setNull();
}

// zera_inconsistencia: forgets the collected inconsistencies. The table is
// the caller's to empty.
void zeraInconsistencia(Call& call)
{
    call.session().inconsistencies.clear();
    call.setNull();
}

} // namespace

void registerPkgInconsistenciaContabil(RoutineRegistry& registry)
{
    registry.add({"VELTA_FIS", "PKG_INCONSISTENCIA_CONTABIL", "REGISTRA_INCONSISTENCIA", nullptr, 6, 6,
                  registraInconsistencia});
    registry.add({"VELTA_FIS", "PKG_INCONSISTENCIA_CONTABIL", "GRAVA_INCONSISTENCIA", nullptr, 0, 0,
                  gravaInconsistencia});
    registry.add({"VELTA_FIS", "PKG_INCONSISTENCIA_CONTABIL", "ZERA_INCONSISTENCIA", nullptr, 0, 0,
                  zeraInconsistencia});
}

} // namespace erpdb
