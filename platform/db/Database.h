#pragma once

#include "Driver.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct VeltaDbHandle;

namespace db {

class Query;

// A connection object registered under an alias (matched without regard to
// case). It is either bound to a connection that a host owns (never closed,
// never owned) or, on first use, opens a connection of its own from its
// parameter list and then runs AfterConnect.
class Database {
public:
    // Opens an own connection from the parameter list (KEY=value lines).
    using Opener = std::function<std::unique_ptr<Connection>(const Database&)>;

    explicit Database(const QString& alias);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The registered object for an alias, or nullptr.
    static Database* find(const QString& alias);
    // As find, but throws db::Error when no object has the alias.
    static Database& byAlias(const QString& alias);

    const QString& alias() const { return alias_; }

    // KEY=value lines. May only change while not connected.
    const QStringList& params() const { return params_; }
    void setParams(const QStringList& lines);
    // The value of KEY (matched without regard to case), empty when absent.
    QString param(const QString& key) const;

    void setOpener(Opener opener) { opener_ = std::move(opener); }
    std::function<void(Database&)> afterConnect;

    // Borrows a host's connection. The handle must outlive the binding.
    void bind(const VeltaDbHandle* handle);
    // Borrows a connection object directly (the host's side of the same thing).
    void bind(Connection* borrowed);
    // Lets go of the bound connection, or closes the own one.
    void unbind();
    bool connected() const { return current_ != nullptr; }
    bool isBoundToHost() const { return borrowed_ != nullptr; }

    // The connection to run statements on; opens an own one when not connected.
    Connection& connection();

    // Closes every query that is open on this object.
    void closeDatasets();

    // Statements on the connection take turns: a query reading ahead steps
    // its cursor on a thread of its own between the caller's statements.
    // Whatever runs on connection() outside a Query takes it too.
    std::recursive_mutex& statementTurn() { return statementTurn_; }

private:
    friend class Query;
    void attach(Query* q);
    void detach(Query* q);

    QString alias_;
    QStringList params_;
    Opener opener_;
    std::unique_ptr<Connection> own_;
    std::unique_ptr<Connection> hostAdapter_; // wraps a host handle, borrows it
    Connection* borrowed_ = nullptr;
    Connection* current_ = nullptr;
    std::vector<Query*> openQueries_;
    std::recursive_mutex statementTurn_;
};

// Wraps a host's native handle in a connection object of the right driver
// without taking ownership. Throws db::Error for an unknown driver.
std::unique_ptr<Connection> adoptHandle(const VeltaDbHandle& handle);

} // namespace db
