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

int32_t codigoOuZero(const QString& text)
{
    bool ok = false;
    const int32_t value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace payables
