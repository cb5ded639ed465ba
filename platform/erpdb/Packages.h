#pragma once

namespace erpdb {

class RoutineRegistry;

// Each package of the ERP's database registers its routines on a connection.
void registerPkgTituloPagar(RoutineRegistry& registry);        // VELTA_FIN.PKG_TITULO_PAGAR
void registerPkgTextosTitulo(RoutineRegistry& registry);       // observation and bank texts of a title
void registerPkgSessao(RoutineRegistry& registry);             // VELTA.PKG_VELTA, NLS, user, role, parameters
void registerPkgErro(RoutineRegistry& registry);               // velta.pkg_erro
void registerPkgInconsistenciaContabil(RoutineRegistry& registry); // VELTA_FIS.PKG_INCONSISTENCIA_CONTABIL

} // namespace erpdb
