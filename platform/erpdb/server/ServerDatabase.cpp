#include "ServerDatabase.h"

#include "PgLink.h"
#include "ServerSchema.h"

#include "platform/db/DateTime.h"
#include "platform/db/Error.h"
#include "platform/erpdb/Accounts.h"
#include "platform/erpdb/Grants.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>

#include <sqlite3.h>

#include <cmath>

namespace erpdb::server {

const char* routinesSql();  // routines.sql, compiled in

namespace {

constexpr const char* kSchemasDdl = "CREATE SCHEMA velta; CREATE SCHEMA velta_fin; CREATE SCHEMA velta_fis;"
                                    " CREATE SCHEMA velta_mat; CREATE SCHEMA velta_ven;";
constexpr const char* kSchemaList = "velta, velta_fin, velta_fis, velta_mat, velta_ven";

// The embedded home's own login store: on the server the accounts are roles.
bool isAccountTable(const ServerTable& t)
{
    return t.schema == QLatin1String("velta")
        && (t.name == QLatin1String("usuario_banco") || t.name == QLatin1String("papel_banco")
            || t.name == QLatin1String("papel_usuario"));
}

// A day number of the embedded database as timestamp text, to the second
// (the embedded driver reads the same instant rounded to the millisecond;
// the generator writes whole seconds).
QByteArray timestampText(double days)
{
    const qint64 seconds = std::llround(days * 86400.0);
    const qint64 day = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    const qint64 rest = seconds - day * 86400;
    const QDateTime at(db::dateFromDays(static_cast<double>(day)), QTime(0, 0).addSecs(static_cast<int>(rest)));
    return at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
}

struct ColumnKind {
    QString name;
    bool date = false;
    bool blob = false;
    bool whole = false;  // bigint on the server
};

std::vector<ColumnKind> columnsOf(sqlite3* db, const ServerTable& t)
{
    // The schema and table names are schema.sql's own.
    const QByteArray sql = QStringLiteral("SELECT name, type FROM pragma_table_info('%1', '%2') ORDER BY cid")
                               .arg(t.name.toUpper(), t.schema.toUpper())
                               .toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw db::Error(QString::fromUtf8(sqlite3_errmsg(db)));
    std::vector<ColumnKind> out;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const QString type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1))).toUpper();
        out.push_back({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))).toLower(),
                       type == QLatin1String("DATE"), type == QLatin1String("BLOB"), isWholeNumberType(type)});
    }
    sqlite3_finalize(stmt);
    return out;
}

// Every row of an embedded table in COPY's text form.
QByteArray copyRows(sqlite3* db, const ServerTable& t, const std::vector<ColumnKind>& columns)
{
    QStringList names;
    for (const ColumnKind& c : columns)
        names << c.name;
    const QByteArray sql = QStringLiteral("SELECT %1 FROM %2.%3").arg(names.join(QStringLiteral(", ")), t.schema, t.name).toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw db::Error(QString::fromUtf8(sqlite3_errmsg(db)));
    QByteArray out;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
            if (i)
                out += '\t';
            if (sqlite3_column_type(stmt, i) == SQLITE_NULL) {
                out += kCopyNull;
            } else if (columns[static_cast<size_t>(i)].date) {
                out += timestampText(sqlite3_column_double(stmt, i));
            } else if (columns[static_cast<size_t>(i)].whole && sqlite3_column_type(stmt, i) == SQLITE_FLOAT) {
                // A whole number the embedded database happens to hold as a real.
                out += QByteArray::number(static_cast<qlonglong>(std::llround(sqlite3_column_double(stmt, i))));
            } else if (columns[static_cast<size_t>(i)].blob) {
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, i));
                out += "\\\\x" + QByteArray(bytes, sqlite3_column_bytes(stmt, i)).toHex();
            } else {
                out += copyText(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i))));
            }
        }
        out += '\n';
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw db::Error(QString::fromUtf8(sqlite3_errmsg(db)));
    return out;
}

void runInSchema(PgLink& link, const ServerStatement& s)
{
    link.exec(QStringLiteral("SET LOCAL search_path = %1").arg(s.schema));
    link.exec(s.sql);
}

// PBKDF2 with HMAC-SHA-256, one block: what SCRAM salts a password with.
QByteArray saltedPassword(const QByteArray& password, const QByteArray& salt, int iterations)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    mac.addData(salt);
    mac.addData(QByteArray::fromHex("00000001"));
    QByteArray u = mac.result();
    QByteArray out = u;
    for (int i = 1; i < iterations; ++i) {
        u = QMessageAuthenticationCode::hash(u, password, QCryptographicHash::Sha256);
        for (qsizetype k = 0; k < out.size(); ++k)
            out[k] = static_cast<char>(out[k] ^ u[k]);
    }
    return out;
}

// Whether the SCRAM verifier the server keeps for a role
// ("SCRAM-SHA-256$iterations:salt$StoredKey:ServerKey") is that of `password`.
bool verifierHolds(const QString& verifier, const QString& password)
{
    static const QRegularExpression kForm(
        QStringLiteral("^SCRAM-SHA-256\\$(\\d+):([A-Za-z0-9+/=]+)\\$([A-Za-z0-9+/=]+):([A-Za-z0-9+/=]+)$"));
    const QRegularExpressionMatch m = kForm.match(verifier);
    if (!m.hasMatch())
        return false;
    const QByteArray salted = saltedPassword(password.toUtf8(), QByteArray::fromBase64(m.captured(2).toLatin1()),
                                             m.captured(1).toInt());
    const QByteArray clientKey = QMessageAuthenticationCode::hash("Client Key", salted, QCryptographicHash::Sha256);
    const QByteArray storedKey = QCryptographicHash::hash(clientKey, QCryptographicHash::Sha256);
    const QByteArray serverKey = QMessageAuthenticationCode::hash("Server Key", salted, QCryptographicHash::Sha256);
    return storedKey == QByteArray::fromBase64(m.captured(3).toLatin1())
        && serverKey == QByteArray::fromBase64(m.captured(4).toLatin1());
}

// Whether `role` exists and logs on with `password` already. Only a reader
// of the server's password store can tell; for any other creator the
// password is set anew.
bool holdsPassword(PgLink& link, const QString& role, const QString& password)
{
    const auto verifier = link.scalar(
        QStringLiteral("SELECT CASE WHEN has_table_privilege('pg_catalog.pg_authid', 'SELECT')"
                       " THEN (SELECT rolpassword FROM pg_catalog.pg_authid WHERE rolname = $1) END"),
        {role});
    return verifier && verifierHolds(*verifier, password);
}

// Roles belong to the whole cluster, and creations of other databases may
// be making or changing the same ones at this moment: what is already as it
// should be is left untouched, and a step that met another creation's
// change of the same role (a duplicate name, "tuple concurrently updated",
// each raised once that creation has committed) is tried again, as a whole,
// by pg_temp.velta_repete.
constexpr const char* kRoleHelpers = R"sql(
CREATE FUNCTION pg_temp.velta_repete(passo text, VARIADIC valores text[] DEFAULT '{}') RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    tentativa int := 0;
BEGIN
    LOOP
        BEGIN
            EXECUTE passo USING valores;
            RETURN;
        EXCEPTION WHEN unique_violation OR internal_error OR deadlock_detected THEN
            tentativa := tentativa + 1;
            IF tentativa >= 20 THEN
                RAISE;
            END IF;
            PERFORM pg_sleep(0.02 * tentativa);
        END;
    END LOOP;
END $$;
CREATE FUNCTION pg_temp.velta_papel() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'velta_user') THEN
        CREATE ROLE velta_user NOLOGIN;
    END IF;
END $$;
CREATE FUNCTION pg_temp.velta_login(nome text, verificador text, herda boolean, mantem_senha boolean) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = nome) THEN
        EXECUTE format('CREATE ROLE %I WITH LOGIN PASSWORD %L', nome, verificador);
    ELSIF NOT mantem_senha THEN
        EXECUTE format('ALTER ROLE %I WITH LOGIN PASSWORD %L', nome, verificador);
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = nome AND rolcanlogin AND rolinherit = herda) THEN
        EXECUTE format('ALTER ROLE %I WITH LOGIN %s', nome, CASE WHEN herda THEN 'INHERIT' ELSE 'NOINHERIT' END);
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid
                   JOIN pg_roles r ON r.oid = m.member WHERE g.rolname = 'velta_user' AND r.rolname = nome) THEN
        EXECUTE format('GRANT velta_user TO %I', nome);
    END IF;
END $$;
)sql";

// The ERP's role (no login) and the helper that stores the logins.
void prepareRoles(PgLink& link)
{
    link.exec(QString::fromLatin1(kRoleHelpers));
    link.exec(QStringLiteral("SELECT pg_temp.velta_repete('SELECT pg_temp.velta_papel()')"));
}

void dropRoleHelpers(PgLink& link)
{
    link.exec(QStringLiteral("DROP FUNCTION pg_temp.velta_login(text, text, boolean, boolean);"
                             " DROP FUNCTION pg_temp.velta_papel(); DROP FUNCTION pg_temp.velta_repete(text, text[])"));
}

// A login role: created when missing, else given the new password unless it
// has it already. The password reaches the server as its SCRAM verifier,
// bound.
void storeLogin(PgLink& link, const QString& role, const QString& password, bool inheritsRights)
{
    const bool keeps = holdsPassword(link, role, password);
    link.exec(QStringLiteral("SELECT pg_temp.velta_repete('SELECT pg_temp.velta_login($1[1], $1[2], $1[3]::boolean,"
                             " $1[4]::boolean)', $1, $2, $3, $4)"),
              {role, link.passwordVerifier(role, password), inheritsRights ? QStringLiteral("true") : QStringLiteral("false"),
               keeps ? QStringLiteral("true") : QStringLiteral("false")});
}

QString privilegeList(unsigned privileges)
{
    QStringList out;
    if (privileges & kSelect) out << QStringLiteral("SELECT");
    if (privileges & kInsert) out << QStringLiteral("INSERT");
    if (privileges & kUpdate) out << QStringLiteral("UPDATE");
    if (privileges & kDelete) out << QStringLiteral("DELETE");
    return out.join(QStringLiteral(", "));
}

// The row limit of a table (Grants.h) as the server's policy reads it. A
// limit to the titles of the login's companies is a probe of the title by
// its key: the list of every visible title would be made anew for each
// statement that reads a payment.
QString rowLimitOf(const ServerTable& t)
{
    static const QString kOwnTitles = QStringLiteral(
        "SEQUENCIAL_TITULO_PAGAR IN (SELECT SEQUENCIAL_TITULO_PAGAR FROM VELTA_FIN.TITULO_PAGAR WHERE ");
    for (const RowLimit& limit : rowLimits()) {
        if (t.schema.compare(QLatin1String(limit.schema), Qt::CaseInsensitive) != 0
            || t.name.compare(QLatin1String(limit.table), Qt::CaseInsensitive) != 0)
            continue;
        QString condition = QString::fromLatin1(limit.condition);
        condition.replace(QStringLiteral("ORA_USER()"), QStringLiteral("velta.ora_user()"));
        if (condition.startsWith(kOwnTitles) && condition.endsWith(QLatin1Char(')'))) {
            const QString titleCondition = condition.mid(kOwnTitles.size()).chopped(1);
            condition = QStringLiteral("EXISTS (SELECT 1 FROM velta_fin.titulo_pagar t"
                                       " WHERE t.sequencial_titulo_pagar = %1.sequencial_titulo_pagar AND t.%2)")
                            .arg(t.qualified(), titleCondition);
        }
        return condition;
    }
    return {};
}

// The role's rights (Grants.h) and what makes them binding: every table
// refuses its rows to VELTA_USER unless this session has given the role's
// password (velta.papel_habilitado), and a login other than the
// administrator sees only the rows of its row limits. The administrator
// holds every right from logon on.
void grantRights(PgLink& link, const ServerSchema& schema, const QString& admin)
{
    const QString adminRole = quotedIdentifier(admin);
    link.exec(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO velta_user, %2").arg(QLatin1String(kSchemaList), adminRole));
    // Every login enables its role through velta.habilita_papel before it
    // holds any right; the other functions of velta run with the caller's
    // rights, but for the one that writes with the owner's.
    link.exec(QStringLiteral("GRANT USAGE ON SCHEMA velta TO PUBLIC"));
    link.exec(QStringLiteral("REVOKE EXECUTE ON FUNCTION velta_fis.pkg_inconsistencia_contabil__grava_inconsistencia()"
                             " FROM PUBLIC"));
    link.exec(QStringLiteral("GRANT EXECUTE ON FUNCTION velta_fis.pkg_inconsistencia_contabil__grava_inconsistencia()"
                             " TO velta_user, %1").arg(adminRole));
    for (const ServerTable& t : schema.tableList) {
        link.exec(QStringLiteral("GRANT ALL ON %1 TO %2").arg(t.qualified(), adminRole));
    }
    link.exec(QStringLiteral("GRANT SELECT ON velta.empresas_permitidas TO %1").arg(adminRole));
    for (const TableGrant& g : tableGrants()) {
        if (QLatin1String(g.schema) == QLatin1String("temp"))
            continue;  // the session's own tables, made at logon
        link.exec(QStringLiteral("GRANT %1 ON %2.%3 TO %4")
                      .arg(privilegeList(g.privileges), QString::fromLatin1(g.schema).toLower(),
                           QString::fromLatin1(g.table).toLower(), QString::fromLatin1(g.grantee).toLower()));
    }
    for (const ServerTable& t : schema.tableList) {
        link.exec(QStringLiteral("ALTER TABLE %1 ENABLE ROW LEVEL SECURITY").arg(t.qualified()));
        if (isAccountTable(t))
            continue;
        link.exec(QStringLiteral("CREATE POLICY administrador ON %1 TO %2 USING (true)").arg(t.qualified(), adminRole));
        const QString limit = rowLimitOf(t);
        const QString condition = limit.isEmpty()
            ? QStringLiteral("(SELECT velta.papel_habilitado('VELTA_USER'))")
            : QStringLiteral("(SELECT velta.papel_habilitado('VELTA_USER')) AND ((SELECT velta.sem_limite()) OR %1)").arg(limit);
        link.exec(QStringLiteral("CREATE POLICY papel ON %1 TO velta_user USING (%2)").arg(t.qualified(), condition));
    }
}

} // namespace

QString quotedIdentifier(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString loginRole(const QString& user)
{
    return user.trimmed().toLower();
}

void create(const NewServerDatabase& target, const QString& runtimeSql)
{
    const ServerSchema schema = ServerSchema::fromEmbedded();
    const QString admin = loginRole(target.accounts.adminUser);
    const QString restricted = loginRole(QLatin1String(kRestrictedUser));
    if (admin.isEmpty() || admin == restricted)
        throw db::Error(QStringLiteral("Escolha outro nome para o administrador do banco de dados."));

    // The demo data, made by the embedded generator in memory.
    NewDatabase embeddedAccounts = target.accounts;
    Handle embedded(openInMemory(embeddedAccounts));
    if (target.withDemoData) {
        execScript(embedded.get(), "BEGIN");
        generateDemoData(embedded.get(), target.demo);
        execScript(embedded.get(), "COMMIT");
    }

    PgLink link(target.address, target.password);
    if (link.scalar(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname IN ('velta', 'velta_fin')")))
        throw db::Error(QStringLiteral("O banco de dados %1 já contém os objetos do ERP.").arg(link.databaseName()));

    link.exec(QStringLiteral("BEGIN"));
    try {
        // Routines that use the session's own tables are made before any session has them.
        link.exec(QStringLiteral("SET LOCAL check_function_bodies = off"));
        link.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pgcrypto WITH SCHEMA public"));
        link.exec(QString::fromLatin1(kSchemasDdl));
        for (const ServerStatement& s : schema.tables)
            runInSchema(link, s);
        for (const ServerTable& t : schema.tableList) {
            if (isAccountTable(t))
                continue;
            const auto columns = columnsOf(embedded.get(), t);
            QStringList names;
            for (const ColumnKind& c : columns)
                names << c.name;
            link.copyIn(t.qualified(), names, copyRows(embedded.get(), t, columns));
        }
        embedded.reset();
        // After the rows: one sort per index instead of one insert per row.
        for (const ServerStatement& s : schema.indexes)
            runInSchema(link, s);
        link.exec(QStringLiteral("SET LOCAL search_path = pg_catalog"));
        link.exec(QString::fromUtf8(routinesSql()));
        for (const ServerStatement& s : schema.views)
            runInSchema(link, s);
        link.exec(QStringLiteral("SET LOCAL search_path = pg_catalog"));
        if (!runtimeSql.isEmpty())
            link.exec(runtimeSql);

        prepareRoles(link);
        storeLogin(link, admin, target.accounts.adminPassword, true);
        if (!target.restrictedPassword.isEmpty())
            storeLogin(link, restricted, target.restrictedPassword, false);
        dropRoleHelpers(link);
        link.exec(QStringLiteral("INSERT INTO velta.papel_banco (papel, salt, senha_hash)"
                                 " SELECT $1, s.salt, public.crypt($2, s.salt) FROM (SELECT public.gen_salt('bf', 8) AS salt) s"),
                  {QString::fromLatin1(kRole), target.accounts.rolePassword});
        link.exec(QStringLiteral("INSERT INTO velta.papel_usuario (usuario, papel) VALUES ($1, $2)"),
                  {admin.toUpper(), QString::fromLatin1(kAdministratorRole)});
        grantRights(link, schema, admin);
        link.exec(QStringLiteral("ANALYZE"));
        link.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        try {
            link.exec(QStringLiteral("ROLLBACK"));
        } catch (const db::Error&) {
            // The session is gone: the server has rolled back itself.
        }
        throw;
    }
}

QString sessionSetupSql()
{
    return QStringLiteral(R"sql(
SET datestyle = 'ISO, DMY';
SET intervalstyle = 'postgres';
CREATE TEMP TABLE IF NOT EXISTS clausula_in (
    chave     numeric NOT NULL,
    numero    numeric,
    data      timestamp(0),
    caracter  varchar(4000)
);
CREATE INDEX IF NOT EXISTS ix_clausula_in ON pg_temp.clausula_in (chave, numero);
CREATE TEMP TABLE IF NOT EXISTS velta_session (
    name     varchar(100) NOT NULL,
    c_value  varchar(4000),
    n_value  numeric
);
CREATE TEMP TABLE IF NOT EXISTS inconsistencia_pendente (
    ordem           bigint GENERATED ALWAYS AS IDENTITY,
    codigo_empresa  numeric,
    data            timestamp(0) NOT NULL,
    chave           numeric,
    especie         varchar(20),
    documento       varchar(30),
    descricao_erro  varchar(4000) NOT NULL
);
GRANT ALL ON pg_temp.clausula_in, pg_temp.velta_session, pg_temp.inconsistencia_pendente TO PUBLIC;
)sql");
}

} // namespace erpdb::server
