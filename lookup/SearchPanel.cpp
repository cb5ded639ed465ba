#include "SearchPanel.h"

#include "platform/db/Query.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

SearchPanel::SearchPanel(QWidget& parent, const QStringList& comparisons) : QWidget(&parent)
{
    setObjectName(QStringLiteral("Panel1"));
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(6, 4, 6, 4);

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(false);
    ComboBox1->setMinimumWidth(140);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setEditable(false);
    ComboBox2->addItems(comparisons);
    Word_Search = new QLineEdit(this);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));

    auto* cases = new QHBoxLayout;
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), this);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), this);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), this);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    cases->addWidget(RadioMaiuscula);
    cases->addWidget(RadioMinuscula);
    cases->addWidget(RadioIdentico);
    cases->addStretch(1);

    grid_->addWidget(ComboBox1, 0, 0);
    grid_->addWidget(ComboBox2, 0, 1);
    grid_->addWidget(Word_Search, 0, 2);
    grid_->setColumnStretch(2, 1);
    grid_->addLayout(cases, 1, 0, 1, 3);
}

lookup::CaseRule SearchPanel::caseRule() const
{
    if (RadioMinuscula->isChecked())
        return lookup::CaseRule::Lower;
    if (RadioIdentico->isChecked())
        return lookup::CaseRule::Identical;
    return lookup::CaseRule::Upper;
}

void SearchPanel::listColumns(db::Query& query)
{
    ComboBox1->clear();
    for (int i = 0; i < query.fieldCount(); ++i)
        ComboBox1->addItem(query.field(i).fieldName());
}

void SearchPanel::selectItem(QComboBox& list, int position)
{
    list.setCurrentIndex(position >= 1 && position <= list.count() ? position - 1 : -1);
}

void SearchPanel::applyTo(db::Query& query) const
{
    const lookup::CaseRule rule = caseRule();
    const lookup::Predicate compare =
        lookup::predicate(ComboBox2->currentText(), lookup::applyCaseRule(rule, Word_Search->text()));
    QStringList lines = query.sql();
    lookup::replaceCondition(lines, QStringLiteral("WHERE ") + lookup::columnExpression(rule, ComboBox1->currentText()) +
                                        QLatin1Char(' ') + compare.comparison + QStringLiteral(" :") +
                                        QLatin1String(lookup::kSearchParam));
    query.setSql(lines);
    query.paramByName(QLatin1String(lookup::kSearchParam)).setAsString(compare.pattern);
}
