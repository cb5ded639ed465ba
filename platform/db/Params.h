#pragma once

#include "Driver.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace db {

// Parameter names of a statement text, in order of first appearance, each
// once (compared without regard to case). A colon followed by a name is a
// parameter wherever it stands outside quoted literals ('...' and "..."),
// comments included; "::" is one literal colon and starts no parameter.
// A name is a run of letters, digits, '_', '$' and '#'.
QStringList parameterNames(const QString& sql);

// A named, typed bind parameter of a query.
class Param {
public:
    explicit Param(QString name) : name_(std::move(name)) {}

    const QString& name() const { return name_; }
    ParamType type() const { return type_; }
    const Variant& value() const { return value_; }
    bool isNull() const { return value_.isEmptyOrNull(); }
    // Whether a value (NULL included) was ever given; one that was not is
    // left unbound, and the database refuses the statement (ORA-01008).
    bool isAssigned() const { return !value_.isEmpty(); }

    void setAsString(const QString& v);
    void setAsInteger(int32_t v);
    void setAsFloat(double v);
    void setAsDate(double days);       // time of day dropped
    void setAsDateTime(double days);
    void setValue(ParamType type, const Variant& v);
    void clear();                      // null, type kept

private:
    QString name_;
    ParamType type_ = ParamType::Unknown;
    Variant value_;   // Empty until a value is given
};

// The parameter list of a query, derived from its text.
class Params {
public:
    int count() const { return static_cast<int>(items_.size()); }
    Param& at(int i) { return items_.at(i); }
    const Param& at(int i) const { return items_.at(i); }
    Param* find(const QString& name);
    // Throws db::Error "Parâmetro 'NAME' não encontrado" when absent.
    Param& byName(const QString& name);

    // Rebuilds the list for `names`, keeping type and value of names already
    // present.
    void rederive(const QStringList& names);
    // Replaces every value with the one of the same name in `saved`.
    void assignValues(const Params& saved);

    // The parameters that were given a value.
    std::vector<BoundParam> toBound() const;

private:
    std::vector<Param> items_;
};

} // namespace db
