/*
 * Carries SQL function calls from SQLite into the C++ routines and their results back.
 * Registration ties a routine to its session; when SQL calls the function, the trampoline wraps
 * SQLite's values in a Call, raises the session's definer count and runs the routine. The routine
 * reads its arguments and sets its result through that Call, and does its own lookups through
 * CachedQuery, whose statements come from the session. Failures travel as exceptions up to the
 * trampoline, which turns them into SQL errors. The table temp.ORA_ROUTINES must exist before a
 * routine is added.
 */
#include "Routines.h"

#include "Rights.h"

#include "platform/db/DateTime.h"
#include "platform/db/Error.h"

#include <QDateTime>
#include <QRegularExpression>

#include <sqlite3.h>

#include <cmath>
#include <new>

namespace erpdb {

namespace {

// What a registered function carries as its user data: the routine and the
// session it belongs to. Every function holds the session, so the session
// lives until the connection destroys its last function.
struct Binding {
    RoutineFn fn;
    std::shared_ptr<SessionState> session;
};

void destroyBinding(void* p)
{
    delete static_cast<Binding*>(p);
}

void trampoline(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto* binding = static_cast<Binding*>(sqlite3_user_data(ctx));
    // No exception may cross into SQLite's C frames.
    try {
        Call call(ctx, argc, argv, *binding->session);
        // While this lives, the authorizer passes every statement prepared on the connection, so
        // the routine's lookups do not depend on the caller's grants. The destructor lowers the
        // count on an exception too.
        const DefinerRights definer(*binding->session);
        binding->fn(call);
    } catch (const db::Error& e) {
        // SQLite copies the message, so the temporary byte array may end with this statement.
        sqlite3_result_error(ctx, e.message().toUtf8().constData(), -1);
    } catch (const std::bad_alloc&) {
        // Must stand before the std::exception handler, which would catch bad_alloc as well and
        // allocate again to build its text.
        sqlite3_result_error_nomem(ctx);
    } catch (const std::exception& e) {
        const QString text = QStringLiteral("ORA-00600: erro interno: %1").arg(QString::fromUtf8(e.what()));
        sqlite3_result_error(ctx, text.toUtf8().constData(), -1);
    }
}

} // namespace

Call::Call(sqlite3_context* ctx, int argc, sqlite3_value** argv, SessionState& session)
    : ctx_(ctx), argc_(argc), argv_(argv), session_(session)
{
}

sqlite3* Call::db() const
{
    return sqlite3_context_db_handle(ctx_);
}

bool Call::isNull(int i) const
{
    // An index past the arguments given reads as NULL, so a routine can ask for an optional
    // argument without checking the count.
    return i >= argc_ || sqlite3_value_type(argv_[i]) == SQLITE_NULL;
}

std::optional<double> Call::number(int i) const
{
    if (isNull(i))
        return std::nullopt;
    sqlite3_value* v = argv_[i];
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    case SQLITE_TEXT: {
        // Implicit conversion with the session's decimal comma; the point is
        // accepted too, as the driver binds numbers in the C form.
        QString s = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v))).trimmed();
        if (s.isEmpty())
            return std::nullopt;
        // "12,5" becomes 12.5. A thousands point is not understood: "1.234,5" turns into
        // "1.234.5", fails to convert and raises ORA-01722, as a BLOB does.
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (ok)
            return d;
        break;
    }
    default:
        break;
    }
    throw db::Error::oracle(1722, QStringLiteral("número inválido"));
}

std::optional<double> Call::date(int i) const
{
    if (isNull(i))
        return std::nullopt;
    sqlite3_value* v = argv_[i];
    // A numeric value is taken as a day number already, the unit db::toDays gives for the text
    // form below.
    if (sqlite3_value_type(v) == SQLITE_INTEGER || sqlite3_value_type(v) == SQLITE_FLOAT)
        return sqlite3_value_double(v);
    const QString s = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)));
    if (s.trimmed().isEmpty())
        return std::nullopt;
    static const QRegularExpression kSessionDate(
        QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
    const QRegularExpressionMatch m = kSessionDate.match(s);
    if (!m.hasMatch())
        throw db::Error::oracle(1858, QStringLiteral("foi encontrado um caractere não numérico onde se esperava um numérico"));
    const int day = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    const int year = m.captured(3).toInt();
    // Checked apart from the day so that each mistake gets its own Oracle error: 10/13/2024 raises
    // ORA-01843, while 31/02/2024 passes here and raises ORA-01847 below.
    if (month < 1 || month > 12)
        throw db::Error::oracle(1843, QStringLiteral("não é um mês válido"));
    const QDate d(year, month, day);
    if (!d.isValid())
        throw db::Error::oracle(1847, QStringLiteral("dia do mês deve estar entre 1 e o último dia do mês"));
    // Groups missing from the text capture as empty and convert to 0, so a date without a time
    // means midnight.
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!t.isValid())
        throw db::Error::oracle(1850, QStringLiteral("hora deve estar entre 0 e 23"));
    return db::toDays(QDateTime(d, t));
}

std::optional<QString> Call::text(int i) const
{
    if (isNull(i))
        return std::nullopt;
    QString s = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv_[i])));
    // As in Oracle, an empty string is NULL. Blanks are kept here, unlike in number() and date(),
    // so " " stays a value.
    if (s.isEmpty())
        return std::nullopt;
    return s;
}

void Call::setNull()
{
    sqlite3_result_null(ctx_);
}

void Call::setNumber(double v)
{
    sqlite3_result_double(ctx_, v);
}

void Call::setNumber(std::optional<double> v)
{
    if (v)
        setNumber(*v);
    else
        setNull();
}

void Call::setText(const std::optional<QString>& v)
{
    if (!v || v->isEmpty()) {
        setNull();
        return;
    }
    const QByteArray utf8 = v->toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, since utf8 ends with this function.
    sqlite3_result_text(ctx_, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
}

RoutineRegistry::RoutineRegistry(sqlite3* db, std::shared_ptr<SessionState> session)
    : db_(db), session_(std::move(session))
{
}

QString RoutineRegistry::sqliteName(const RoutineDefinition& routine)
{
    // Gives, for instance, VELTA_FIN__PKG_TITULO_PAGAR__VALOR_ABERTO, or OWNER__NAME when there is
    // no package.
    QString name = QString::fromLatin1(routine.owner) + QStringLiteral("__");
    if (routine.package)
        name += QString::fromLatin1(routine.package) + QStringLiteral("__");
    return (name + QString::fromLatin1(routine.name)).toUpper();
}

void RoutineRegistry::registerFunction(const QByteArray& name, int argCount, RoutineFn fn, int flags)
{
    // Each registration gets its own Binding because SQLite destroys them one by one.
    auto binding = std::make_unique<Binding>(Binding{fn, session_});
    // SQLite calls destroyBinding itself when registration fails.
    const int rc = sqlite3_create_function_v2(db_, name.constData(), argCount, SQLITE_UTF8 | flags,
                                              binding.release(), trampoline, nullptr, nullptr,
                                              destroyBinding);
    if (rc != SQLITE_OK)
        throwRecursiveSqlError(db_);
}

void RoutineRegistry::addPlain(const char* sqliteName, int argCount, RoutineFn fn, bool innocuous)
{
    // An innocuous function may be called from views and triggers even when the connection does
    // not trust its schema. Nothing is listed in temp.ORA_ROUTINES here, unlike in add().
    registerFunction(QByteArray(sqliteName), argCount, fn, innocuous ? SQLITE_INNOCUOUS : 0);
}

void RoutineRegistry::add(const RoutineDefinition& routine)
{
    const QByteArray name = sqliteName(routine).toUtf8();
    // SQLite may compute a deterministic call with constant arguments just once per statement, so
    // the flag suits only results that depend on nothing but the arguments.
    const int flags = routine.deterministic ? SQLITE_DETERMINISTIC : 0;
    // SQLite tells functions of one name apart by argument count, so a range of 2 to 3 needs two
    // registrations.
    for (int n = routine.minArgs; n <= routine.maxArgs; ++n)
        registerFunction(name, n, routine.fn, flags);

    sqlite3_stmt* stmt = nullptr;
    const char* sql = "INSERT INTO temp.ORA_ROUTINES (OWNER, PACKAGE_NAME, ROUTINE_NAME, SQLITE_NAME,"
                      " RETURN_KIND, MIN_ARGS, MAX_ARGS) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK)
        throwRecursiveSqlError(db_);
    sqlite3_bind_text(stmt, 1, routine.owner, -1, SQLITE_STATIC);
    // Left unbound, the parameter stays NULL.
    if (routine.package)
        sqlite3_bind_text(stmt, 2, routine.package, -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 3, routine.name, -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 4, name.constData(), name.size(), SQLITE_STATIC);
    if (routine.returnKind)
        sqlite3_bind_text(stmt, 5, routine.returnKind, -1, SQLITE_STATIC);
    sqlite3_bind_int(stmt, 6, routine.minArgs);
    sqlite3_bind_int(stmt, 7, routine.maxArgs);
    const int rc = sqlite3_step(stmt);
    // Finalized before the check so that a failure does not leak the statement; the step's error
    // stays on the connection for throwRecursiveSqlError.
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throwRecursiveSqlError(db_);
}

CachedQuery::CachedQuery(Call& call, const char* sql)
    : db_(call.db()), stmt_(call.session().statements.get(db_, sql))
{
}

CachedQuery::~CachedQuery()
{
    // The statement is not finalized, because the session keeps it for reuse. The reset ends its
    // read and the clearing stops old values from reaching the next query.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

CachedQuery& CachedQuery::bind(int index, double v)
{
    sqlite3_bind_double(stmt_, index, v);
    return *this;
}

CachedQuery& CachedQuery::bind(int index, std::optional<double> v)
{
    if (v)
        return bind(index, *v);
    sqlite3_bind_null(stmt_, index);
    return *this;
}

CachedQuery& CachedQuery::bind(int index, const QString& v)
{
    // Bound as NULL like Oracle's empty string, so an "=" comparison with it matches no row.
    if (v.isEmpty()) {
        sqlite3_bind_null(stmt_, index);
        return *this;
    }
    const QByteArray utf8 = v.toUtf8();
    sqlite3_bind_text(stmt_, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
    return *this;
}

bool CachedQuery::next()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Needs no return after it: both paths of throwRecursiveSqlError throw.
    throwRecursiveSqlError(db_);
}

bool CachedQuery::isNull(int column) const
{
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

double CachedQuery::number(int column) const
{
    // NULL reads as 0; use optNumber where the two must differ.
    return sqlite3_column_double(stmt_, column);
}

std::optional<double> CachedQuery::optNumber(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return number(column);
}

QString CachedQuery::text(int column) const
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column)));
}

void throwRecursiveSqlError(sqlite3* db)
{
    // Reads the connection's latest error, so call this before any other SQLite call replaces it.
    const int code = sqlite3_errcode(db);
    if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB)
        throw db::Error::damaged(QString(), QString::fromUtf8(sqlite3_errmsg(db)));
    throw db::Error::oracle(604, QStringLiteral("erro ocorrido em SQL recursivo: %1")
                                     .arg(QString::fromUtf8(sqlite3_errmsg(db))));
}

bool bookWorthReading(Call& call, TitleRun& run)
{
    constexpr int kTitlesBeforeABook = 256;
    constexpr double kShareOfTitlesForABook = 1.0 / 8;
    const int titles = run.titlesInARow();
    // Only multiples of 256 go further, so the share is tested rarely. With 10000 titles the
    // threshold is 1250: 256, 512, 768 and 1024 fail, and 1280 is the first to answer true.
    if (titles < kTitlesBeforeABook || titles % kTitlesBeforeABook != 0)
        return false;
    // The count is kept in the run, so later tests of the same run need not query again.
    if (!run.titleCount()) {
        CachedQuery q(call, "SELECT COUNT(*) FROM VELTA_FIN.TITULO_PAGAR");
        q.next();
        run.setTitleCount(q.number(0));
    }
    return titles >= *run.titleCount() * kShareOfTitlesForABook;
}

double roundCents(double v)
{
    const double cents = v * 100.0;
    // The nudge, in the value's own direction, lifts halves that binary fractions store slightly
    // low: 1.005 * 100 is 100.49999999999999, which would round to 1.00 but gives 1.01 here.
    // Negative amounts mirror this, -1.005 giving -1.01.
    return std::round(cents + std::copysign(1e-7, cents)) / 100.0;
}

} // namespace erpdb
