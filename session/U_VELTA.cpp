#include "U_VELTA.h"

#include "Logging.h"

#include "platform/db/DateTime.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/text/TextConversions.h"

#include <QBuffer>
#include <QImageReader>

namespace {

const QString kDataBase = QStringLiteral("Data_Base");
const QString kSessionPrefix = QStringLiteral("*BDE*");

} // namespace

QString NomeEmpresa(double codigo)
{
    if (codigo <= 0)
        return QStringLiteral("<Todas>");
    db::Query q(kDataBase);
    q.addSql(QStringLiteral("select RAZAO_SOCIAL NOME from VELTA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    q.paramByName(QStringLiteral("empresa")).setAsFloat(codigo);
    q.open();
    const QString nome = q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("NOME")).asString();
    // Only a to z: accented letters keep their case, as the platform's
    // ASCII upper-casing does.
    QString upper = nome;
    for (QChar& c : upper) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    }
    return upper;
}

std::optional<QImage> LogotipoEmpresa()
{
    try {
        db::Query q(kDataBase);
        q.addSql(QStringLiteral("SELECT LOGOTIPO FROM VELTA_FIS.EMPRESA"));
        q.addSql(QStringLiteral(" WHERE CODIGO_EMPRESA = VELTA.PKG_VELTA.GET_EMPRESA"));
        q.open();
        if (q.isEmpty())
            return std::nullopt;
        const db::Field& logo = q.fieldByName(QStringLiteral("LOGOTIPO"));
        if (logo.isNull())
            return std::nullopt;
        QByteArray bytes = logo.value().toBytes();
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        QImage image = reader.read();
        if (image.isNull())
            return std::nullopt;
        return image;
    } catch (const std::exception& e) {
        // A report prints without a logo rather than not at all.
        qCWarning(session::lcSession, "the company logo was not read: %s", e.what());
        return std::nullopt;
    } catch (...) {
        qCWarning(session::lcSession, "the company logo was not read: unknown error");
        return std::nullopt;
    }
}

QString UsuarioBanco()
{
    db::Query q(kDataBase);
    q.addSql(QStringLiteral("select user \"USER\" from dual"));
    q.open();
    return q.fieldByName(QStringLiteral("USER")).asString();
}

db::Variant BuscaCampo(const QString& tabela, const QString& campo, const QString& chave,
                       const QString& condicao, const db::Variant& valor)
{
    db::Query q(kDataBase);
    q.addSql(QStringLiteral("SELECT ") + campo + QStringLiteral(" FROM ") + tabela + QStringLiteral(" WHERE ") + chave
             + QStringLiteral(" = :1"));
    if (!condicao.isEmpty())
        q.addSql(QStringLiteral("AND (") + condicao + QStringLiteral(")"));
    q.paramByName(QStringLiteral("1")).setAsString(TextoDoValor(valor));
    q.open();
    if (q.isEmpty())
        return db::Variant::null();
    return q.field(0).value();
}

db::Variant EmpresaAtual()
{
    db::Query q(kDataBase);
    q.addSql(QStringLiteral("select VELTA.PKG_VELTA.Get_Empresa EMPRESA from dual"));
    q.open();
    const db::Field& empresa = q.fieldByName(QStringLiteral("EMPRESA"));
    return db::Variant::fromInt32(empresa.isNull() ? 0 : empresa.asInteger());
}

void SubstituiTextoSQL(db::Query& consulta, const QString& antigo, const QString& novo)
{
    QStringList lines = consulta.sql();
    for (QString& line : lines)
        line = SubstituiTexto(line, antigo, novo);
    consulta.setSql(lines);
}

db::Days DataHoraServidor()
{
    db::Query q(kDataBase);
    q.addSql(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    q.open();
    return q.fieldByName(QStringLiteral("Data")).asDateTime();
}

void LimpaClausulaIn(int32_t chave)
{
    db::Query q(kDataBase);
    q.addSql(QStringLiteral("DELETE VELTA.CLAUSULA_IN WHERE CHAVE = :Chave"));
    q.paramByName(QStringLiteral("Chave")).setAsInteger(chave);
    q.execSql();
}

void InsereClausulaIn(int32_t chave, const db::Variant& valor)
{
    QString column;
    switch (valor.type()) {
    case db::VarType::Int16:
    case db::VarType::Int32:
    case db::VarType::Single:
    case db::VarType::Double:
    case db::VarType::Currency:
    case db::VarType::UInt8:
        column = QStringLiteral("NUMERO ) ");
        break;
    case db::VarType::DateTime:
        column = QStringLiteral("DATA )");
        break;
    case db::VarType::AnsiString:
    case db::VarType::UnicodeString:
        column = QStringLiteral("CARACTER ) ");
        break;
    default:
        throw db::Error(QStringLiteral("Tipo de dado inválido!"));
    }
    db::Query q(kDataBase);
    q.addSql(QStringLiteral("INSERT INTO VELTA.CLAUSULA_IN ( CHAVE , "));
    q.addSql(column);
    q.addSql(QStringLiteral("VALUES ( :CHAVE , :DADOS )"));
    q.paramByName(QStringLiteral("CHAVE")).setAsInteger(chave);
    q.paramByName(QStringLiteral("DADOS")).setAsString(TextoDoValor(valor));
    q.execSql();
}

QString SubstituiTexto(const QString& texto, const QString& antigo, const QString& novo)
{
    if (antigo.isEmpty())
        return texto;
    QString result;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = texto.indexOf(antigo, from, Qt::CaseSensitive);
        if (at < 0) {
            result += QStringView(texto).mid(from);
            return result;
        }
        result += QStringView(texto).mid(from, at - from);
        result += novo;
        from = at + antigo.size();
    }
}

void AlternaHints(db::Query& consulta, const QStringList& nomes, bool ligar)
{
    QString text = consulta.sqlText();
    for (const QString& nome : nomes) {
        const QString on1 = QStringLiteral("/*") + nome + QStringLiteral("(I)*/");
        const QString on2 = QStringLiteral("/*") + nome + QStringLiteral("(F)*/");
        const QString off1 = QStringLiteral("/*") + nome + QStringLiteral("(R)");
        const QString off2 = nome + QStringLiteral("(R)*/");
        const QString& searchOpen = ligar ? off1 : on1;
        const QString& searchClose = ligar ? off2 : on2;
        const QString& putOpen = ligar ? on1 : off1;
        const QString& putClose = ligar ? on2 : off2;

        for (;;) {
            const qsizetype open = text.indexOf(searchOpen);
            const qsizetype close = text.indexOf(searchClose);
            if (open < 0 || close < 0)
                break;
            // A closing marker before the end of the opening one is no
            // section; stop with this name rather than loop on it.
            if (close < open + searchOpen.size())
                break;
            const qsizetype end = close + searchClose.size();
            QString section = text.mid(open, end - open);
            section = SubstituiTexto(section, searchOpen, putOpen);
            section = SubstituiTexto(section, searchClose, putClose);
            section = ligar ? SubstituiTexto(section, QStringLiteral("::"), QStringLiteral(":"))
                            : SubstituiTexto(section, QStringLiteral(":"), QStringLiteral("::"));
            text = text.left(open) + section + text.mid(end);
        }
    }
    consulta.setSqlText(text);
}

QString LeParametrosSessao()
{
    QString text;
    {
        db::Query q(kDataBase);
        q.addSql(QStringLiteral("select * from velta.velta_session where name like '*BDE*%' order by n_value"));
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            text += SubstituiTexto(q.fieldByName(QStringLiteral("NAME")).asString(), kSessionPrefix, QString())
                    + QLatin1Char('=') + q.fieldByName(QStringLiteral("C_VALUE")).asString() + QLatin1Char('\n');
        }
    }
    // Only after every row was read: a failed read deletes nothing.
    db::Query del(kDataBase);
    del.addSql(QStringLiteral("delete velta.velta_session where name like '*BDE*%'"));
    del.execSql();
    return text;
}

QString TextoDoValor(const db::Variant& valor)
{
    switch (valor.type()) {
    case db::VarType::Empty:
    case db::VarType::Null:
        return QString();
    case db::VarType::Int16:
    case db::VarType::Int32:
    case db::VarType::UInt8:
    case db::VarType::Int64:
        return QString::number(valor.toInt64());
    case db::VarType::Single:
        // Seven digits: what a single-precision value holds, not its binary
        // noise (0.1f is 0,1, not 0,100000001490116).
        return ui::floatToText(valor.toDouble(), 7);
    case db::VarType::Double:
    case db::VarType::Currency:
        return ui::floatToText(valor.toDouble());
    case db::VarType::DateTime:
        return ui::dateTimeToText(db::dateTimeFromDays(valor.toDateTime()));
    case db::VarType::Boolean:
        return valor.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case db::VarType::AnsiString:
    case db::VarType::UnicodeString:
    case db::VarType::Bytes:
        return valor.toString();
    }
    return valor.toString();
}
