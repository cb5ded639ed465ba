#include "Accounts.h"

#include "Routines.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <sqlite3.h>

#include <memory>
#include <optional>

namespace erpdb {

namespace {

QString sha256Hex(const QString& salt, const QString& password)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(salt.toUtf8());
    h.addData(password.toUtf8());
    return QString::fromLatin1(h.result().toHex());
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

PasswordHash PasswordHash::make(const QString& password)
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    const QString salt = QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
    return {salt, sha256Hex(salt, password)};
}

bool PasswordHash::matches(const QString& password) const
{
    return equalConstantTime(hash, sha256Hex(salt, password));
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

void Accounts::storeUser(const QString& user, const QString& password, const QString& name)
{
    const PasswordHash h = PasswordHash::make(password);
    Stmt s = prepare(db_, "INSERT OR REPLACE INTO VELTA.USUARIO_BANCO (USUARIO, NOME, SALT, SENHA_HASH, ATIVO)"
                          " VALUES (?1, ?2, ?3, ?4, 'S')");
    bindText(s.get(), 1, user.toUpper());
    if (!name.isEmpty())
        bindText(s.get(), 2, name);
    bindText(s.get(), 3, h.salt);
    bindText(s.get(), 4, h.hash);
    stepDone(db_, s.get());
}

void Accounts::storeRole(const QString& role, const QString& password)
{
    const PasswordHash h = PasswordHash::make(password);
    Stmt s = prepare(db_, "INSERT OR REPLACE INTO VELTA.PAPEL_BANCO (PAPEL, SALT, SENHA_HASH) VALUES (?1, ?2, ?3)");
    bindText(s.get(), 1, role.toUpper());
    bindText(s.get(), 2, h.salt);
    bindText(s.get(), 3, h.hash);
    stepDone(db_, s.get());
}

bool Accounts::checkLogin(const QString& user, const QString& password) const
{
    const auto stored = storedHash(db_, "SELECT SALT, SENHA_HASH FROM VELTA.USUARIO_BANCO"
                                        " WHERE USUARIO = ?1 AND ATIVO = 'S'", user);
    return stored && stored->matches(password);
}

Accounts::RoleCheck Accounts::checkRole(const QString& role, const QString& password) const
{
    const auto stored = storedHash(db_, "SELECT SALT, SENHA_HASH FROM VELTA.PAPEL_BANCO WHERE PAPEL = ?1", role);
    if (!stored)
        return RoleCheck::UnknownRole;
    return stored->matches(password) ? RoleCheck::Granted : RoleCheck::WrongPassword;
}

} // namespace erpdb
