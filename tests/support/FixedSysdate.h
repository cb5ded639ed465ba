#pragma once

// A host's connection whose server clock reads a fixed time: statements
// that ask for SYSDATE are answered with it, every other one goes to the
// real connection.

#include "tests/support/ScriptedConnection.h"

namespace testsupport {

class FixedSysdate : public db::Connection {
public:
    FixedSysdate(db::Connection& real, double at) : real_(real)
    {
        clock_.answer(QStringLiteral("SYSDATE"), {{QStringLiteral("Data"), db::FieldKind::DateTime}},
                      {{db::Variant::fromDateTime(at)}});
    }
    std::unique_ptr<db::Cursor> execute(const QString& sql, const std::vector<db::BoundParam>& params) override
    {
        if (sql.contains(QStringLiteral("SYSDATE")))
            return clock_.execute(sql, params);
        return real_.execute(sql, params);
    }
    long long rowsAffected() const override { return real_.rowsAffected(); }
    bool beginSnapshot() override { return real_.beginSnapshot(); }
    void endSnapshot() override { real_.endSnapshot(); }

    // How often the clock was read.
    int reads() const { return static_cast<int>(clock_.statements.size()); }

private:
    db::Connection& real_;
    ScriptedConnection clock_;
};

} // namespace testsupport
