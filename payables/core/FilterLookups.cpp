#include "FilterLookups.h"

#include "platform/db/Query.h"
#include "session/U_VELTA.h"

namespace payables {

namespace {

QString descricaoPorCodigo(const QString& codigo, const QString& tabela, const QString& campo,
                           const QString& chave)
{
    if (codigo.isEmpty() || codigo == QLatin1String("0"))
        return kTodos;
    // Letters pasted into a code field find nothing: the database would
    // refuse to compare them with a numeric code at all.
    bool numeric = false;
    codigo.trimmed().toLongLong(&numeric);
    if (!numeric)
        return QString();
    const db::Variant descricao = BuscaCampo(tabela, campo, chave, QString(), db::Variant::fromString(codigo));
    return descricao.isEmptyOrNull() ? QString() : descricao.toString();
}

QString especiesDoUsuario(const QString& usuario)
{
    return QStringLiteral("EXISTS(SELECT 1 FROM VELTA_FIN.ESPECIE_TITULO_USUARIO U "
                          "WHERE U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO AND U.USUARIO = ")
           + sqlLiteral(usuario) + QLatin1Char(')');
}

} // namespace

QString descricaoBanco(const QString& codigo)
{
    return descricaoPorCodigo(codigo, QStringLiteral("VELTA_FIN.Banco"), QStringLiteral("Nome"),
                              QStringLiteral("codigo_banco"));
}

QString descricaoIndice(const QString& codigo)
{
    return descricaoPorCodigo(codigo, QStringLiteral("VELTA_FIN.Indice"), QStringLiteral("Descricao"),
                              QStringLiteral("codigo_indice"));
}

std::optional<QString> descricaoEspecie(const QString& codigo)
{
    if (codigo.isEmpty())
        return kTodos;
    const db::Variant descricao =
        BuscaCampo(QStringLiteral("VELTA_FIN.Especie_Titulo E"), QStringLiteral("E.Descricao"),
                   QStringLiteral("E.codigo_especie"), especiesDoUsuario(usuarioEspecies()),
                   db::Variant::fromString(codigo));
    const QString texto = descricao.isEmptyOrNull() ? QString() : descricao.toString();
    if (texto.isEmpty())
        return std::nullopt;
    return texto;
}

std::optional<QString> nomeFornecedor(const QString& cnpj)
{
    if (cnpj.isEmpty())
        return kTodos;
    const db::Variant nome = BuscaCampo(QStringLiteral("VELTA_MAT.Fornecedor"), QStringLiteral("Razao_Social"),
                                        QStringLiteral("cgc"), QString(), db::Variant::fromString(cnpj));
    if (nome.isEmptyOrNull())
        return std::nullopt;
    return nome.toString();
}

std::optional<QString> nomeMatriz(const QString& cnpj)
{
    const QString trimmed = cnpj.trimmed();
    if (trimmed.isEmpty())
        return kTodos;
    db::Query q;
    q.setSql({
        QStringLiteral("select /* PRG# 4778 */ f.cgc, f.razao_social , f.codigo_fornecedor "),
        QStringLiteral("  from velta_mat.fornecedor f, velta_ven.entidade e "),
        QStringLiteral(" where e.id_entidade = f.id_entidade "),
        QStringLiteral("   and exists (select 1 from velta_mat.fornecedor x "),
        QStringLiteral("                where x.cgc_matriz = f.cgc "),
        QStringLiteral("               )  "),
        QStringLiteral("   and f.cgc = :cgc "),
    });
    q.paramByName(QStringLiteral("cgc")).setAsString(trimmed);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.fieldByName(QStringLiteral("razao_social")).asString();
}

int visualizaFornecedorFavorecido()
{
    db::Query q;
    q.setSql({
        QStringLiteral("select /* PRG# 4778 */              "),
        QStringLiteral("       (velta.visualiza_fornecedor_favorecid) visualiza"),
        QStringLiteral("  from dual                         "),
    });
    q.open();
    const db::Field& visualiza = q.fieldByName(QStringLiteral("visualiza"));
    return visualiza.isNull() ? 0 : visualiza.asInteger();
}

QString usuarioEspecies()
{
    return UsuarioBanco().trimmed().toUpper();
}

QString sqlLiteral(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString fornecedorLookupSql(const QString& matriz)
{
    QString sql = QStringLiteral("SELECT razao_social \"Razão Social\", codigo_fornecedor \"Código\", "
                                 "cgc \"CGC\", nome_fantasia \"Fantasia\" FROM VELTA_MAT.Fornecedor");
    if (!matriz.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE CGC_MATRIZ = ") + sqlLiteral(matriz);
    return sql;
}

QString bancoLookupSql()
{
    return QStringLiteral("SELECT Codigo_Banco \"Código\", Nome \"Nome\" FROM VELTA_FIN.Banco");
}

QString especieLookupSql(const QString& usuario)
{
    return QStringLiteral("SELECT E.Codigo_Especie \"Código\", E.Descricao \"Descrição\" "
                          "FROM VELTA_FIN.Especie_Titulo E WHERE ")
           + especiesDoUsuario(usuario);
}

QString indiceLookupSql()
{
    return QStringLiteral("SELECT Codigo_Indice \"Código\", Descricao \"Descrição\" FROM VELTA_FIN.Indice");
}

QString matrizLookupSql()
{
    return QStringLiteral("select /* PRG# 4778 */ f.cgc \"CNPJ\", f.razao_social \"Razão Social\", "
                          "f.codigo_fornecedor \"Código\" "
                          "from velta_mat.fornecedor f, velta_ven.entidade e "
                          "where e.id_entidade = f.id_entidade "
                          "and exists (select 1 from velta_mat.fornecedor x where x.cgc_matriz = f.cgc)");
}

QString filialLookupSql()
{
    return QStringLiteral("SELECT codigo_empresa \"Código\", razao_social \"Razão Social\" "
                          "FROM velta_fis.empresa "
                          "WHERE codigo_empresa IN (SELECT codigo_empresa FROM velta.empresas_permitidas) "
                          "AND codigo_empresa NOT IN (SELECT numero FROM velta.clausula_in WHERE chave = 1) "
                          "ORDER BY razao_social");
}

} // namespace payables
