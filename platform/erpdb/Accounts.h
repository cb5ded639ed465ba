#pragma once

#include <QString>

struct sqlite3;

namespace erpdb {

// A password as the database keeps it: a random salt and SHA-256 of the salt
// followed by the password, both in hexadecimal. The password itself is
// never stored.
struct PasswordHash {
    QString salt;
    QString hash;

    static PasswordHash make(const QString& password);
    bool matches(const QString& password) const;
};

// A random password from the system's secure generator: `length` characters
// of upper-case letters and digits.
QString randomPassword(int length);

// The database's login accounts and password-protected roles
// (VELTA.USUARIO_BANCO, VELTA.PAPEL_BANCO). Names are upper-cased as Oracle
// does with unquoted identifiers. Every method throws db::Error.
class Accounts {
public:
    explicit Accounts(sqlite3* db) : db_(db) {}

    void storeUser(const QString& user, const QString& password, const QString& name = {});
    void storeRole(const QString& role, const QString& password);

    // True when the account exists, is active and the password matches.
    bool checkLogin(const QString& user, const QString& password) const;

    enum class RoleCheck { Granted, UnknownRole, WrongPassword };
    RoleCheck checkRole(const QString& role, const QString& password) const;

private:
    sqlite3* db_;
};

} // namespace erpdb
