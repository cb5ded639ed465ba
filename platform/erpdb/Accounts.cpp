#include "Accounts.h"

#include "Routines.h"

#include "platform/db/Error.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <sqlite3.h>

#include <crypt.h>

#include <memory>
#include <optional>

namespace erpdb {

namespace {

// The hash of the first versions, kept to verify their stored pairs.
QString sha256Hex(const QString& salt, const QString& password)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(salt.toUtf8());
    h.addData(password.toUtf8());
    return QString::fromLatin1(h.result().toHex());
}

// yescrypt's prefix in crypt(3) form.
constexpr const char* kYescrypt = "$y$";

// libxcrypt's count: 0 asks for its default cost, 1 is its cheapest.
unsigned long hashCount(HashCost cost)
{
    return cost == HashCost::Demo ? 1 : 0;
}

// crypt(3) of `password` with `setting` (a salt, or a whole stored hash);
// empty when the library refuses (an unknown or damaged setting).
QString cryptText(const QString& password, const QString& setting)
{
    auto data = std::make_unique<crypt_data>();
    const QByteArray utf8 = password.toUtf8();
    const QByteArray prefix = setting.toLatin1();
    const char* out = crypt_rn(utf8.constData(), prefix.constData(), data.get(), sizeof *data);
    // On failure libxcrypt returns NULL or a text starting with '*'.
    if (!out || out[0] != '$')
        return {};
    return QString::fromLatin1(out);
}

// Compares in time independent of where the texts first differ.
bool equalConstantTime(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    char16_t diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= a[i].unicode() ^ b[i].unicode();
    return diff == 0;
}

struct StmtDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

Stmt prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        throwRecursiveSqlError(db);
    }
    return Stmt(s);
}

void bindText(sqlite3_stmt* s, int index, const QString& v)
{
    const QByteArray utf8 = v.toUtf8();
    sqlite3_bind_text(s, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
}

QString columnText(sqlite3_stmt* s, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)));
}

void stepDone(sqlite3* db, sqlite3_stmt* s)
{
    if (sqlite3_step(s) != SQLITE_DONE)
        throwRecursiveSqlError(db);
}

std::optional<PasswordHash> storedHash(sqlite3* db, const char* sql, const QString& name)
{
    Stmt s = prepare(db, sql);
    bindText(s.get(), 1, name.toUpper());
    const int rc = sqlite3_step(s.get());
    if (rc == SQLITE_DONE)
        return std::nullopt;
    if (rc != SQLITE_ROW)
        throwRecursiveSqlError(db);
    return PasswordHash{columnText(s.get(), 0), columnText(s.get(), 1)};
}

} // namespace

PasswordHash PasswordHash::make(const QString& password, HashCost cost)
{
    // No random bytes given: libxcrypt reads the system's secure generator.
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    if (!crypt_gensalt_rn(kYescrypt, hashCount(cost), nullptr, 0, setting, sizeof setting))
        throw db::Error::oracle(600, QStringLiteral("erro interno: não foi possível gerar o sal da senha"));
    const QString salt = QString::fromLatin1(setting);
    const QString hash = cryptText(password, salt);
    if (hash.isEmpty())
        throw db::Error::oracle(600, QStringLiteral("erro interno: não foi possível calcular o hash da senha"));
    return {salt, hash};
}

bool PasswordHash::isLegacy() const
{
    return !hash.startsWith(QLatin1Char('$'));
}

bool PasswordHash::matches(const QString& password) const
{
    if (isLegacy())
        return equalConstantTime(hash, sha256Hex(salt, password));
    const QString computed = cryptText(password, hash);
    return !computed.isEmpty() && equalConstantTime(hash, computed);
}

QString randomPassword(int length)
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    constexpr int kSize = sizeof kAlphabet - 1;
    QString out;
    out.reserve(length);
    for (int i = 0; i < length; ++i)
        out += QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(kSize)]);
    return out;
}

void Accounts::storeUser(const QString& user, const QString& password, const QString& name, HashCost cost)
{
    const PasswordHash h = PasswordHash::make(password, cost);
    Stmt s = prepare(db_, "INSERT OR REPLACE INTO VELTA.USUARIO_BANCO (USUARIO, NOME, SALT, SENHA_HASH, ATIVO)"
                          " VALUES (?1, ?2, ?3, ?4, 'S')");
    bindText(s.get(), 1, user.toUpper());
    if (!name.isEmpty())
        bindText(s.get(), 2, name);
    bindText(s.get(), 3, h.salt);
    bindText(s.get(), 4, h.hash);
    stepDone(db_, s.get());
}

void Accounts::storeRole(const QString& role, const QString& password, HashCost cost)
{
    const PasswordHash h = PasswordHash::make(password, cost);
    Stmt s = prepare(db_, "INSERT OR REPLACE INTO VELTA.PAPEL_BANCO (PAPEL, SALT, SENHA_HASH) VALUES (?1, ?2, ?3)");
    bindText(s.get(), 1, role.toUpper());
    bindText(s.get(), 2, h.salt);
    bindText(s.get(), 3, h.hash);
    stepDone(db_, s.get());
}

void Accounts::grantRole(const QString& user, const QString& role)
{
    Stmt s = prepare(db_, "INSERT OR IGNORE INTO VELTA.PAPEL_USUARIO (USUARIO, PAPEL) VALUES (?1, ?2)");
    bindText(s.get(), 1, user.toUpper());
    bindText(s.get(), 2, role.toUpper());
    stepDone(db_, s.get());
}

bool Accounts::checkLogin(const QString& user, const QString& password) const
{
    const auto stored = storedHash(db_, "SELECT SALT, SENHA_HASH FROM VELTA.USUARIO_BANCO"
                                        " WHERE USUARIO = ?1 AND ATIVO = 'S'", user);
    if (!stored || !stored->matches(password))
        return false;
    rehashIfLegacy("USUARIO_BANCO", "USUARIO", user, *stored, password);
    return true;
}

Accounts::RoleCheck Accounts::checkRole(const QString& role, const QString& password) const
{
    const auto stored = storedHash(db_, "SELECT SALT, SENHA_HASH FROM VELTA.PAPEL_BANCO WHERE PAPEL = ?1", role);
    if (!stored)
        return RoleCheck::UnknownRole;
    if (!stored->matches(password))
        return RoleCheck::WrongPassword;
    rehashIfLegacy("PAPEL_BANCO", "PAPEL", role, *stored, password);
    return RoleCheck::Granted;
}

void Accounts::rehashIfLegacy(const char* table, const char* keyColumn, const QString& name,
                              const PasswordHash& stored, const QString& password) const
{
    if (!stored.isLegacy())
        return;
    const PasswordHash fresh = PasswordHash::make(password);
    // Table and column are this file's constants; the values are bound.
    const QByteArray sql = QByteArrayLiteral("UPDATE VELTA.") + table + " SET SALT = ?1, SENHA_HASH = ?2 WHERE "
        + keyColumn + " = ?3 AND SENHA_HASH = ?4";
    Stmt s = prepare(db_, sql.constData());
    bindText(s.get(), 1, fresh.salt);
    bindText(s.get(), 2, fresh.hash);
    bindText(s.get(), 3, name.toUpper());
    bindText(s.get(), 4, stored.hash);
    // Best effort: a database its user may only read, or one busy with a
    // writer, keeps the old hash until a later logon.
    sqlite3_step(s.get());
}

bool Accounts::isAdministrator(const QString& user) const
{
    Stmt s = prepare(db_, "SELECT 1 FROM VELTA.PAPEL_USUARIO WHERE USUARIO = ?1 AND PAPEL = ?2");
    bindText(s.get(), 1, user.toUpper());
    bindText(s.get(), 2, QLatin1String(kAdministratorRole));
    const int rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throwRecursiveSqlError(db_);
    return rc == SQLITE_ROW;
}

void Accounts::addRolesTableIfMissing() const
{
    Stmt exists = prepare(db_, "SELECT 1 FROM VELTA.sqlite_master WHERE type = 'table' AND name = 'PAPEL_USUARIO'");
    if (sqlite3_step(exists.get()) == SQLITE_ROW)
        return;
    Stmt create = prepare(db_, "CREATE TABLE IF NOT EXISTS VELTA.PAPEL_USUARIO (USUARIO VARCHAR2(30) NOT NULL,"
                               " PAPEL VARCHAR2(30) NOT NULL, PRIMARY KEY (USUARIO, PAPEL))");
    stepDone(db_, create.get());
    Stmt grant = prepare(db_, "INSERT OR IGNORE INTO VELTA.PAPEL_USUARIO (USUARIO, PAPEL)"
                              " SELECT USUARIO, ?1 FROM VELTA.USUARIO_BANCO WHERE NOME = 'Administrador'");
    bindText(grant.get(), 1, QLatin1String(kAdministratorRole));
    stepDone(db_, grant.get());
}

} // namespace erpdb
