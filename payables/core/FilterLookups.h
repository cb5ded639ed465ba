#pragma once

// What the filter fields show beside them and the statements of their
// lookup dialogs. Widget-free: the filter window and the batch run share it.

#include <QString>

#include <optional>

namespace payables {

// The caption of a field whose value means "all".
inline const QString kTodos = QStringLiteral("< Todos >");

// The bank's name; "< Todos >" for an empty text or "0"; empty when unknown
// or when the text is no whole number.
QString descricaoBanco(const QString& codigo);
// The index's description, by the same rules as the bank.
QString descricaoIndice(const QString& codigo);

// The species caption: "< Todos >" for an empty text, the description of a
// species the database user may use, none otherwise (the caller refuses the
// code unless it is "0").
std::optional<QString> descricaoEspecie(const QString& codigo);

// The supplier with this CNPJ: "< Todos >" for an empty text, none when no
// supplier has it.
std::optional<QString> nomeFornecedor(const QString& cnpj);

// The parent company with this CNPJ: "< Todos >" for a blank text, none when
// the CNPJ is no parent company's.
std::optional<QString> nomeMatriz(const QString& cnpj);

// The payee-mode setting of the database: 1 switches the payee mode on;
// null reads as 0.
int visualizaFornecedorFavorecido();

// The database user as the species rules compare it: trimmed, upper case.
QString usuarioEspecies();

// `text` as an SQL string literal: in single quotes, embedded quotes doubled.
QString sqlLiteral(const QString& text);

// The statements of the six lookup dialogs.
QString fornecedorLookupSql(const QString& matriz);
QString bancoLookupSql();
QString especieLookupSql(const QString& usuario);
QString indiceLookupSql();
QString matrizLookupSql();
QString filialLookupSql();

} // namespace payables
