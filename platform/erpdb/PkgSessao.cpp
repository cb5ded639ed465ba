// Session routines: who is logged in, the role, the session's formats, the
// current company (VELTA.PKG_VELTA) and the payee-mode parameter.

#include "Accounts.h"
#include "Packages.h"
#include "Routines.h"

#include "platform/db/Error.h"
#include "platform/db/sqlite/Dictionary.h"

namespace erpdb {

namespace {

// ORA_USER(): the session's user, upper case (Oracle's USER).
void oraUser(Call& call)
{
    call.setText(call.session().user);
}

// ORA_SET_ROLE(role, password): SET ROLE role IDENTIFIED BY password. The
// role's password is checked against its hash in VELTA.PAPEL_BANCO; a
// granted role stays enabled for the rest of the session.
void oraSetRole(Call& call)
{
    const QString role = call.text(0).value_or(QString()).toUpper();
    const QString password = call.text(1).value_or(QString());
    switch (Accounts(call.db()).checkRole(role, password)) {
    case Accounts::RoleCheck::Granted:
        call.session().roles.insert(role);
        return call.setNull();
    case Accounts::RoleCheck::UnknownRole:
        throw db::Error::oracle(1919, QStringLiteral("a atribuição '%1' não existe").arg(role));
    case Accounts::RoleCheck::WrongPassword:
        throw db::Error::oracle(1979, QStringLiteral("senha ausente ou inválida para a atribuição '%1'").arg(role));
    }
}

// VELTA.SET_NLS_PARAMETERS: on Oracle it sets the session's date format
// (DD/MM/YYYY) and decimal comma. The embedded database always speaks those
// formats, so the procedure only counts the call.
void setNlsParameters(Call& call)
{
    ++call.session().nlsCalls;
    call.setNull();
}

// VELTA.PKG_VELTA.SET_EMPRESA(n): makes company n the session's current
// company (NULL clears it). The company is not checked, as on the server.
void setEmpresa(Call& call)
{
    call.session().empresa = call.number(0);
    call.setNull();
}

// VELTA.PKG_VELTA.GET_EMPRESA: the session's current company, NULL before
// any SET_EMPRESA.
void getEmpresa(Call& call)
{
    call.setNumber(call.session().empresa);
}

// velta.visualiza_fornecedor_favorecid: 1 when the system parameter
// VISUALIZA_FORNECEDOR_FAVORECIDO is '1' or 'S' (reports show the payee of a
// title instead of its supplier), else 0; a missing parameter is 0.
void visualizaFornecedorFavorecido(Call& call)
{
    CachedQuery q(call, "SELECT VALOR FROM VELTA.PARAMETRO_SISTEMA"
                        " WHERE NOME_PARAMETRO = 'VISUALIZA_FORNECEDOR_FAVORECIDO'");
    const QString value = q.next() ? q.text(0).trimmed().toUpper() : QString();
    call.setNumber(value == QLatin1String("1") || value == QLatin1String("S") ? 1.0 : 0.0);
}

} // namespace

void registerPkgSessao(RoutineRegistry& registry)
{
    namespace dict = db::sqlite::dictionary;
    registry.addPlain(dict::kUserFunction, 0, oraUser, true);
    registry.addPlain(dict::kSetRoleFunction, 2, oraSetRole, false);
    registry.add({"VELTA", nullptr, "SET_NLS_PARAMETERS", nullptr, 0, 0, setNlsParameters});
    registry.add({"VELTA", "PKG_VELTA", "SET_EMPRESA", nullptr, 1, 1, setEmpresa});
    registry.add({"VELTA", "PKG_VELTA", "GET_EMPRESA", "NUMBER", 0, 0, getEmpresa});
    registry.add({"VELTA", nullptr, "VISUALIZA_FORNECEDOR_FAVORECID", "NUMBER", 0, 0,
                  visualizaFornecedorFavorecido});
}

} // namespace erpdb
