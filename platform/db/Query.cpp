#include "Query.h"

#include "Database.h"
#include "Error.h"
#include "QueryReadAhead.h"

#include <algorithm>

namespace db {

Field::Field(Query& owner, int index, ColumnInfo info) : owner_(owner), index_(index), info_(std::move(info)) {}

Variant Field::value() const
{
    if (owner_.current_ < 0)
        return Variant::null();
    return owner_.value(owner_.current_, index_);
}

QString Field::asString() const
{
    return value().toString();
}

double Field::asFloat() const
{
    return value().toDouble();
}

int32_t Field::asInteger() const
{
    return value().toInt32();
}

double Field::asDateTime() const
{
    return value().toDateTime();
}

void Field::setValue(const Variant& v)
{
    if (owner_.current_ < 0)
        throw Error(QStringLiteral("Não há registro atual para alterar %1").arg(info_.name));
    owner_.setValue(owner_.current_, index_, v);
}

Query::Query(QString databaseName) : databaseName_(std::move(databaseName)) {}

Query::~Query()
{
    close();
}

void Query::setDatabaseName(const QString& alias)
{
    close();
    databaseName_ = alias;
}

void Query::setSql(const QStringList& lines)
{
    close();
    sql_ = lines;
    sqlChanged();
}

void Query::setSqlText(const QString& text)
{
    setSql(text.split(QLatin1Char('\n')));
}

void Query::addSql(const QString& line)
{
    close();
    sql_.append(line);
    sqlChanged();
}

void Query::clearSql()
{
    setSql({});
}

void Query::sqlChanged()
{
    params_.rederive(parameterNames(sqlText()));
}

Database& Query::database() const
{
    return Database::byAlias(databaseName_);
}

void Query::open()
{
    if (active_)
        return;
    if (beforeOpen)
        beforeOpen(*this);
    Database& db = database();
    std::unique_lock turn(db.statementTurn());
    std::unique_ptr<Cursor> cursor = db.connection().execute(sqlText(), params_.toBound());
    const std::vector<ColumnInfo>& columns = cursor->columns();
    if (columns.empty()) {
        cursor.reset();
        throw Error(QStringLiteral("O comando não retorna registros"));
    }

    fields_.clear();
    fieldsByName_.clear();
    fieldsByFoldedName_.clear();
    rows_.reset(static_cast<int>(columns.size()));
    fields_.reserve(columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        fields_.push_back(std::make_unique<Field>(*this, static_cast<int>(i), columns[i]));
        // The first of names equal without regard to case answers, as a
        // search from the left would, however the name is spelt.
        const QString folded = columns[i].name.toCaseFolded();
        if (!fieldsByFoldedName_.contains(folded))
            fieldsByFoldedName_.insert(folded, static_cast<int>(i));
        if (!fieldsByName_.contains(columns[i].name))
            fieldsByName_.insert(columns[i].name, fieldsByFoldedName_.value(folded));
    }
    if (reading_ == Reading::Whole) {
        std::vector<Variant> row;
        while (cursor->fetch(row))
            rows_.append(row);
        cursor.reset();
    } else {
        turn.unlock();
        ahead_ = std::make_unique<QueryReadAhead>(std::move(cursor), db.statementTurn());
    }
    letsGo_ = reading_ == Reading::AheadOnce;

    active_ = true;
    openOn_ = &db;
    db.attach(this);
    try {
        first();
    } catch (...) {
        // Failed in the first rows read ahead: closed, as when read whole.
        close();
        throw;
    }
    if (afterOpen)
        afterOpen(*this);
}

void Query::execSql()
{
    close();
    Database& db = database();
    const std::lock_guard turn(db.statementTurn());
    Connection& connection = db.connection();
    connection.execute(sqlText(), params_.toBound());
    rowsAffected_ = connection.rowsAffected();
}

void Query::close()
{
    if (!active_)
        return;
    active_ = false;
    ahead_.reset();
    if (openOn_)
        openOn_->detach(this);
    openOn_ = nullptr;
    fields_.clear();
    fieldsByName_.clear();
    fieldsByFoldedName_.clear();
    rows_.reset(0);
    current_ = -1;
    eof_ = bof_ = true;
}

void Query::requireActive(const char* what) const
{
    if (!active_)
        throw Error(QStringLiteral("Operação não permitida com a consulta fechada: %1").arg(QLatin1String(what)));
}

Field& Query::field(int index)
{
    requireActive("campo");
    if (index < 0 || index >= fieldCount())
        throw Error(QStringLiteral("Índice de campo fora do intervalo: %1").arg(index));
    return *fields_[index];
}

Field* Query::findField(const QString& name)
{
    // Callers nearly always spell a name as the statement does: that costs
    // one lookup and no folding.
    if (const auto it = fieldsByName_.constFind(name); it != fieldsByName_.constEnd())
        return fields_[*it].get();
    if (const auto it = fieldsByFoldedName_.constFind(name.toCaseFolded()); it != fieldsByFoldedName_.constEnd())
        return fields_[*it].get();
    return nullptr;
}

Field& Query::fieldByName(const QString& name)
{
    requireActive("campo");
    if (Field* f = findField(name))
        return *f;
    throw Error(QStringLiteral("Campo '%1' não encontrado").arg(name));
}

bool Query::hasRow(int row) const
{
    while (row >= rows_.rowCount()) {
        if (!ahead_)
            return false;
        if (!ahead_->moveInto(rows_, true))
            ahead_.reset();
    }
    return row >= 0;
}

void Query::readAll() const
{
    while (ahead_) {
        if (!ahead_->moveInto(rows_, true))
            ahead_.reset();
    }
}

int Query::recordCount() const
{
    readAll();
    return rows_.rowCount();
}

int Query::rowsRead() const
{
    if (ahead_ && !ahead_->moveInto(rows_, false))
        ahead_.reset();
    return rows_.rowCount();
}

// The cursor never comes back further than the row before the current one.
void Query::leftBehind()
{
    if (letsGo_)
        rows_.releaseBefore(current_ - 1);
}

void Query::first()
{
    moveTo(0);
}

void Query::last()
{
    moveTo(recordCount() - 1);
}

void Query::next()
{
    requireActive("next");
    if (hasRow(current_ + 1)) {
        ++current_;
        bof_ = false;
        leftBehind();
    } else {
        eof_ = true;
    }
}

void Query::prior()
{
    requireActive("prior");
    if (current_ > 0) {
        --current_;
        eof_ = false;
    } else {
        bof_ = true;
    }
}

void Query::moveTo(int row)
{
    requireActive("posicionar");
    if (!hasRow(0)) {
        current_ = -1;
        eof_ = bof_ = true;
        return;
    }
    const int target = row <= 0 ? 0 : hasRow(row) ? row : recordCount() - 1;
    if (target < rows_.firstHeldRow())
        throw Error(QStringLiteral("O registro %1 já foi descartado").arg(target));
    current_ = target;
    bof_ = current_ == 0;
    eof_ = false;
    leftBehind();
}

Variant Query::value(int row, int column) const
{
    hasRow(row);
    return rows_.value(row, column);
}

void Query::setValue(int row, int column, const Variant& v)
{
    requireActive("alterar");
    hasRow(row);
    rows_.setValue(row, column, v);
}

} // namespace db
