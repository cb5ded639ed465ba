#pragma once

#include <QString>

struct sqlite3;

namespace erpdb {

// How much work a password hash costs. Standard is the library's own
// default; Demo is its cheapest setting, for the accounts of demo and test
// databases, which are made and logged on to by the hundred.
enum class HashCost { Standard, Demo };

// A password as the database keeps it: the yescrypt hash of libxcrypt in its
// crypt(3) form, with a fresh random salt; `salt` is the setting the hash was
// made with. A pair stored by older versions (a hexadecimal salt and
// SHA-256(salt || password)) still verifies, and tells that it wants
// rewriting. The password itself is never stored.
struct PasswordHash {
    QString salt;
    QString hash;

    // Throws db::Error when the system cannot make a salt.
    static PasswordHash make(const QString& password, HashCost cost = HashCost::Standard);
    bool matches(const QString& password) const;
    // True for the old form: the next successful logon stores a new hash.
    bool isLegacy() const;
};

// A random password from the system's secure generator: `length` characters
// of upper-case letters and digits.
QString randomPassword(int length);

// The role of an account that holds every right on every object.
inline constexpr const char* kAdministratorRole = "DBA";

// The database's login accounts and password-protected roles
// (VELTA.USUARIO_BANCO, VELTA.PAPEL_BANCO, VELTA.PAPEL_USUARIO). Names are
// upper-cased as Oracle does with unquoted identifiers. Every method throws
// db::Error.
class Accounts {
public:
    explicit Accounts(sqlite3* db) : db_(db) {}

    void storeUser(const QString& user, const QString& password, const QString& name = {},
                   HashCost cost = HashCost::Standard);
    void storeRole(const QString& role, const QString& password, HashCost cost = HashCost::Standard);
    // Gives `user` a role it holds from logon on (kAdministratorRole).
    void grantRole(const QString& user, const QString& role);

    // True when the account exists, is active and the password matches. A
    // hash of the old form is rewritten in the new one on the way, when the
    // files can be written (a read-only database still logs on).
    bool checkLogin(const QString& user, const QString& password) const;

    enum class RoleCheck { Granted, UnknownRole, WrongPassword };
    RoleCheck checkRole(const QString& role, const QString& password) const;

    // True when `user` holds kAdministratorRole from logon on.
    bool isAdministrator(const QString& user) const;

    // Databases made before accounts had roles: adds VELTA.PAPEL_USUARIO and
    // gives kAdministratorRole to the account the database was made with
    // (named "Administrador"). Does nothing when the table exists.
    void addRolesTableIfMissing() const;

private:
    void rehashIfLegacy(const char* table, const char* keyColumn, const QString& name,
                        const PasswordHash& stored, const QString& password) const;

    sqlite3* db_;
};

} // namespace erpdb
