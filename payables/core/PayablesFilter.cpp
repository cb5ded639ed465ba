#include "PayablesFilter.h"

namespace payables {

std::optional<Aprovacao> aprovacaoImposta(Situacao situacao)
{
    switch (situacao) {
    case Situacao::Liquidados:
        return Aprovacao::Aprovados;
    case Situacao::Todos:
        return Aprovacao::Ambos;
    case Situacao::Pendentes:
        break;
    }
    return std::nullopt;
}

} // namespace payables
