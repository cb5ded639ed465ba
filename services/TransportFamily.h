#pragma once

// What the four transport management contracts (WSCargas, WSNFe, WSCTe,
// WSMDFe) have in common: the result wrappers, the protocol classes and the
// namespaces of their data contracts. Each unit registers its own copy.

#include "ContractTables.h"

namespace services::transport {

inline constexpr const char* kWrapperNamespace = "SGT.WebService";
inline constexpr const char* kCargaNamespace = "Dominio.ObjetosDeValor.WebService.Carga";
inline constexpr const char* kEmbarcadoCargaNamespace = "Dominio.ObjetosDeValor.Embarcador.Carga";

ClassTables sharedClasses();

} // namespace services::transport
