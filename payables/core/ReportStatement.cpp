/*
 * Holds the report's SQL as one master text and adapts it to a run by text replacement.
 * prepareStatement loads the master into a query and fills in the sort columns and the
 * payment-file filter; switchSections then turns the bracketed conditions on or off, and
 * readTitlesWhole may add a hint, all before the query is opened. The macros, section names and
 * markers in the SQL are matched by spelling with the functions below, so neither side can be
 * renamed alone. titlesInPeriodStatement and readsMostTitles supply the decision on the hint.
 */
#include "ReportStatement.h"

#include "ReportColumns.h"

#include "platform/db/Query.h"
#include "session/U_VELTA.h"

namespace payables {

namespace {

// One row per title pending at the base date ("P") and one per liquidation
// ("L": title payment, invoice payment, abatement), summed per title,
// liquidation date and payment type, with the values at the base date and
// the first-row marks that count each title once.
//
// The first-row marks and the final order break ties the same way: after
// TIPO DESC, abatements (TIPO_BAIXA 0) come after every payment, then the
// liquidation date, payment type and value. Without that, which row of a
// title without a pending row carries VALOR_TITULO would depend on the
// database's row order, and so would the title-value totals.
//
// Each branch that reads the titles carries the marker LEITURA_TITULOS where
// its hint goes: the run reads the titles whole, in the order of their keys,
// when the period holds most of them (readTitlesWhole).
//
// Payments and settlements carry a time of day; the base date and the
// period's bounds are whole days (the run binds them without one). So a
// moment is "up to" a day when it comes before the next day's midnight
// (`< :DATA_FINAL + 1`, never `<= :DATA_FINAL`), and a liquidation row shows
// its day, so that the payments of one day and type merge into one row. The
// package routines count the base date the same way.
constexpr const char* kMaster = R"SQL(
/* ATENCAO - ESTE TEXTO DEVE SER SEMPRE IGUAL AO DO Q_RELATORIO; NAO REMOVA OS HINTS (MARCADORES DAS SECOES) */
SELECT /* PRG# 4778 */
       TMP.TIPO,
       TMP.APROVACAO,
       TMP.CODIGO_EMPRESA,
       TMP.ESPECIE,
       TMP.NUMERO_TITULO,
       TMP.DATA_EMISSAO,
       TMP.DATA_VENCIMENTO,
       TMP.DATA_VENCIMENTO_ORIGINAL,
       TMP.CHAVE,
       TMP.CODIGO_INDICE,
       TMP.FAVORECIDO,
       TMP.FAVORECIDOS ||
       (SELECT DECODE(F.CONTA_CORRENTE_FORNECEDOR, NULL, NULL,
                      '  Conta Bancária: ' || F.CODIGO_BANCO || '/' || F.CODIGO_AGENCIA ||
                      DECODE(F.DIGITO_AGENCIA, NULL, NULL, '-') || F.DIGITO_AGENCIA || '/' ||
                      F.CONTA_CORRENTE_FORNECEDOR ||
                      DECODE(F.DIGITO_CONTA_CORRENTE, NULL, NULL, '-') || F.DIGITO_CONTA_CORRENTE)
          FROM VELTA_MAT.FORNECEDOR F
         WHERE F.CODIGO_FORNECEDOR = TMP.CODIGO_FORNECEDOR) FAVORECIDOS,
       SUM(TMP.VALOR) VALORS,
       TMP.TIPO_BAIXA,
       TMP.DATA_LIQUIDACAO,
       SUM(TMP.VALOR_BRUTO) VALOR_BRUTO,
       SUM(TMP.ACRESCIMO) ACRESCIMO,
       SUM(TMP.DESCONTO) DESCONTO,
       SUM(TMP.VALOR) VALOR,
       TMP.RETORNO,
       TMP.OBSERVACAO,
       TMP.CONTA_FORNECEDOR,
       CASE WHEN TMP.ATRASO < 0 THEN NULL ELSE TMP.ATRASO END DIA_ATRASO,
       SUM(TMP.VALOR_ATUALIZADO) VALOR_ATUALIZADO,
       SUM(TMP.VALOR_ABERTO) VALOR_ABERTO,
       SUM(TMP.VALOR_LIQUIDO) VALOR_LIQUIDO,
       DECODE(ROW_NUMBER() OVER (PARTITION BY %QUEBRA%, DATA_EMISSAO, ESPECIE, NUMERO_TITULO, CHAVE
                                 ORDER BY %QUEBRA%, DATA_EMISSAO, ESPECIE, NUMERO_TITULO, CHAVE, TIPO DESC,
                                          DECODE(TIPO_BAIXA, 0, 1, 0), DATA_LIQUIDACAO, TIPO_BAIXA, SUM(TMP.VALOR)),
              1, TMP.VALOR_TITULO, NULL) VALOR_TITULO,
       DECODE(ROW_NUMBER() OVER (PARTITION BY %QUEBRA%, DATA_EMISSAO, ESPECIE, NUMERO_TITULO, CHAVE
                                 ORDER BY %QUEBRA%, DATA_EMISSAO, ESPECIE, NUMERO_TITULO, CHAVE, TIPO DESC,
                                          DECODE(TIPO_BAIXA, 0, 1, 0), DATA_LIQUIDACAO, TIPO_BAIXA, SUM(TMP.VALOR)),
              1, 1, NULL) QTDE_TITULO,
       :DATA_INICIAL,
       :DATA_FINAL,
       :FORNECEDOR,
       :BANCO,
       :ESPECIE,
       :INDICE,
       VELTA_FIN.PKG_TITULO_PAGAR_MODALIDADE.CONCATENA_CODIGO_BANCO(TMP.CHAVE) BANCO_PAGFOR,
       SUM(TMP.VALOR_ACRESCIMOS) VALOR_ACRESCIMOS,
       SUM(TMP.VALOR_DESCONTOS) VALOR_DESCONTOS
  FROM (SELECT XX.*,
               TO_CHAR(XX.CODIGO_CONTA_FORNECEDOR || ' - ' ||CON.DESCRICAO) CONTA_FORNECEDOR,
               CASE WHEN XX.VALOR_ABERTO = 0
                    THEN TRUNC(XX.DATA_LIQUIDACAO - XX.DATA_VENCIMENTO_ORIGINAL)
                    ELSE TRUNC(:DATA_BASE - XX.DATA_VENCIMENTO_ORIGINAL)
               END ATRASO
          FROM (SELECT REL.*,
                       DECODE(REL.TIPO, 'P', TRUNC(VELTA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(REL.CHAVE, :DATA_BASE), 2), 0) VALOR_ATUALIZADO,
                       DECODE(REL.TIPO, 'P', TRUNC(VELTA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(REL.CHAVE, :DATA_BASE), 2), 0) VALOR_ABERTO,
                       DECODE(REL.TIPO, 'P', TRUNC(VELTA_FIN.PKG_TITULO_PAGAR.VALOR_ACRESCIMODESCONTO(REL.CHAVE, :DATA_BASE, 'A'), 2), 0) VALOR_ACRESCIMOS,
                       DECODE(REL.TIPO, 'P', TRUNC(VELTA_FIN.PKG_TITULO_PAGAR.VALOR_ACRESCIMODESCONTO(REL.CHAVE, :DATA_BASE, 'D'), 2), 0) VALOR_DESCONTOS,
                       DECODE(REL.TIPO, 'L', REL.VALOR,
                              DECODE(:PENDENTES, 'S',
                                     DECODE(:LIQUIDADOS, 'S', 0,
                                            TRUNC(VELTA_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(REL.CHAVE, :DATA_BASE), 2)),
                                     NULL)) VALOR_LIQUIDO,
                       REL.VALORS VALOR_TITULO
                  FROM (/* TITULOS LIQUIDADOS - PAGAMENTOS DO TITULO */
                        SELECT /*LEITURA_TITULOS*/ 'L' TIPO,
                               DECODE(TIT.SITUACAO_APROVACAO,'A','APROVADOS','NÃO APROVADOS') APROVACAO,
                               TIT.CODIGO_EMPRESA,
                               ESP.CODIGO_ESPECIE ESPECIE,
                               TIT.NUMERO_TITULO,
                               TIT.DATA_EMISSAO,
                               TIT.DATA_VENCIMENTO,
                               TIT.DATA_VENCIMENTO_ORIGINAL,
                               TIT.SEQUENCIAL_TITULO_PAGAR CHAVE,
                               TIT.CODIGO_INDICE,
                               FON.RAZAO_SOCIAL || ' - ' || '(' || TO_CHAR(FON.CODIGO_FORNECEDOR, '00000000') || ' )' FAVORECIDO,
                               '(' || TO_CHAR(FON.CODIGO_FORNECEDOR, '00000000') || ' )' || ' - ' || FON.RAZAO_SOCIAL FAVORECIDOS,
                               TIT.VALOR VALORS,
                               PAG.CODIGO_TIPO_BAIXA TIPO_BAIXA,
                               TRUNC(PAG.DATA) DATA_LIQUIDACAO,
                               TRUNC(PAG.VALOR_BRUTO, 2) VALOR_BRUTO,
                               TRUNC(NVL(PAG.ACRESCIMO1,0) + NVL(PAG.ACRESCIMO2,0), 2) ACRESCIMO,
                               TRUNC(NVL(PAG.DESCONTO1,0) + NVL(PAG.DESCONTO2,0), 2) DESCONTO,
                               TRUNC(PAG.VALOR_LIQUIDO, 2) VALOR,
                               (SELECT DECODE(COUNT(*), 0, 0, 1)
                                  FROM VELTA_FIN.ITEM_PAGAMENTO_ELETRONICO IPE, VELTA_FIN.TITULO_PAGAR TITU
                                 WHERE IPE.SEQUENCIAL_TITULO_PAGAR = TITU.SEQUENCIAL_TITULO_PAGAR
                                   AND TITU.SEQUENCIAL_TITULO_PAGAR = TIT.SEQUENCIAL_TITULO_PAGAR
                                   AND IPE.RETORNO IS NOT NULL
                                   AND TITU.DATA_BAIXA IS NOT NULL) RETORNO,
                               SUBSTR(TRIM(TIT.OBSERVACAO||' / '||VELTA_FIN.PKG_CUSTO_TITULO_PAGAR.CONCATENA_OBSERVACAO(TIT.SEQUENCIAL_TITULO_PAGAR,0)),1,255) OBSERVACAO,
                               FON.CODIGO_CONTA_CONTABIL CODIGO_CONTA_FORNECEDOR,
                               FON.CODIGO_FORNECEDOR
                          FROM VELTA_FIN.TITULO_PAGAR TIT,
                               VELTA_MAT.FORNECEDOR FON,
                               VELTA_FIN.ESPECIE_TITULO ESP,
                               VELTA_FIN.PAGAMENTO_TITULO PAG
                         WHERE TIT.SEQUENCIAL_TITULO_PAGAR = PAG.SEQUENCIAL_TITULO_PAGAR
                           AND TIT.SEQUENCIAL_ESPECIE_TITULO = ESP.SEQUENCIAL_ESPECIE_TITULO
                           AND ((:TODAS_EMPRESAS = 0 AND TIT.CODIGO_EMPRESA IN (SELECT NUMERO FROM VELTA.CLAUSULA_IN WHERE CHAVE = 1)) OR :TODAS_EMPRESAS = 1)
                           AND TIT.CODIGO_EMPRESA_LOCAL = DECODE(:EMPRESA_LOCAL, 0, TIT.CODIGO_EMPRESA_LOCAL, :EMPRESA_LOCAL)
                           AND TIT.SEQUENCIAL_TITULO_PAGAR > 0
                           AND TIT.CODIGO_EMPRESA IN (SELECT X.CODIGO_EMPRESA FROM VELTA.EMPRESAS_PERMITIDAS X)
                           AND EXISTS (SELECT 1 FROM VELTA_FIN.ESPECIE_TITULO_USUARIO EU WHERE EU.ID_ESPECIE_TITULO = ESP.SEQUENCIAL_ESPECIE_TITULO AND EU.USUARIO = :USUARIO)
                           AND TIT.ORIGEM IN (SELECT CARACTER FROM VELTA.CLAUSULA_IN WHERE CHAVE = 5)
                           AND TIT.SITUACAO_APROVACAO = 'A'
                           AND :LIQUIDADOS = 'S'
                           /*CNPJ MATRIZ*/
                           AND NVL(FON.CGC_MATRIZ,'X') = DECODE(:MATRIZ,NULL,NVL(FON.CGC_MATRIZ,'X'),:MATRIZ)
                           /*FAVORECIDO1(I)*/ AND TIT.CODIGO_FORNECEDOR = FON.CODIGO_FORNECEDOR (+) /*FAVORECIDO1(F)*/
                           /*FAVORECIDO2(R) AND NVL(TIT.CODIGO_FAVORECIDO,TIT.CODIGO_FORNECEDOR) = FON.CODIGO_FORNECEDOR (+) FAVORECIDO2(R)*/
                           /*FORNECEDOR(I)*/ AND NVL(FON.CGC,'X') = DECODE(:FORNECEDOR, NULL, NVL(FON.CGC,'X'), :FORNECEDOR) /*FORNECEDOR(F)*/
                           /*BANCO(I)*/ AND NVL(TIT.CODIGO_BANCO,0) = DECODE(:BANCO, 0, NVL(TIT.CODIGO_BANCO,0), :BANCO) /*BANCO(F)*/
                           /*ESPECIE(I)*/ AND ESP.CODIGO_ESPECIE = DECODE(:ESPECIE, NULL, ESP.CODIGO_ESPECIE, '0', ESP.CODIGO_ESPECIE, :ESPECIE) /*ESPECIE(F)*/
                           /*INDICE(I)*/ AND TIT.CODIGO_INDICE = DECODE(:INDICE, 0, TIT.CODIGO_INDICE, :INDICE) /*INDICE(F)*/
                           /*VENCIMENTO(I)*/ AND TIT.DATA_VENCIMENTO >= :DATA_INICIAL AND TIT.DATA_VENCIMENTO < :DATA_FINAL + 1 AND PAG.DATA < :DATA_BASE + 1 AND TIT.DATA_EMISSAO < :DATA_BASE + 1 /*VENCIMENTO(F)*/
                           /*BAIXA(I)*/ AND PAG.DATA >= :DATA_INICIAL AND PAG.DATA < :DATA_FINAL + 1 /*BAIXA(F)*/
                           /*EMISSAO(I)*/ AND TIT.DATA_EMISSAO >= :DATA_INICIAL AND TIT.DATA_EMISSAO < :DATA_FINAL + 1 AND PAG.DATA < :DATA_BASE + 1 /*EMISSAO(F)*/
                        /* NAO EXCLUA OS HINTS */
                        UNION ALL
                        /* TITULOS PENDENTES NA DATA BASE */
                        SELECT /*LEITURA_TITULOS*/ 'P' TIPO,
                               DECODE(TIT.SITUACAO_APROVACAO,'A','APROVADOS','NÃO APROVADOS') APROVACAO,
                               TIT.CODIGO_EMPRESA,
                               ESP.CODIGO_ESPECIE ESPECIE,
                               TIT.NUMERO_TITULO,
                               TIT.DATA_EMISSAO,
                               TIT.DATA_VENCIMENTO,
                               TIT.DATA_VENCIMENTO_ORIGINAL,
                               TIT.SEQUENCIAL_TITULO_PAGAR CHAVE,
                               TIT.CODIGO_INDICE,
                               FON.RAZAO_SOCIAL || ' - ' || '(' || TO_CHAR(FON.CODIGO_FORNECEDOR, '00000000') || ' )' FAVORECIDO,
                               '(' || TO_CHAR(FON.CODIGO_FORNECEDOR, '00000000') || ' )' || ' - ' || FON.RAZAO_SOCIAL FAVORECIDOS,
                               TIT.VALOR VALORS,
                               TO_NUMBER(NULL) TIPO_BAIXA,
                               TO_DATE(NULL) DATA_LIQUIDACAO,
                               0 VALOR_BRUTO,
                               0 ACRESCIMO,
                               0 DESCONTO,
                               TIT.VALOR VALOR,
                               (SELECT DECODE(COUNT(*), 0, 0, 1)
                                  FROM VELTA_FIN.ITEM_PAGAMENTO_ELETRONICO IPE, VELTA_FIN.TITULO_PAGAR TITU
                                 WHERE IPE.SEQUENCIAL_TITULO_PAGAR = TITU.SEQUENCIAL_TITULO_PAGAR
                                   AND TITU.SEQUENCIAL_TITULO_PAGAR = TIT.SEQUENCIAL_TITULO_PAGAR
                                   AND IPE.RETORNO IS NULL
                                   AND TITU.DATA_BAIXA IS NULL) RETORNO,
                               SUBSTR(TRIM(TIT.OBSERVACAO||' / '||VELTA_FIN.PKG_CUSTO_TITULO_PAGAR.CONCATENA_OBSERVACAO(TIT.SEQUENCIAL_TITULO_PAGAR,0)),1,255) OBSERVACAO,
                               FON.CODIGO_CONTA_CONTABIL CODIGO_CONTA_FORNECEDOR,
                               FON.CODIGO_FORNECEDOR
                          FROM VELTA_FIN.TITULO_PAGAR TIT,
                               VELTA_MAT.FORNECEDOR FON,
                               VELTA_FIN.ESPECIE_TITULO ESP
                         WHERE TIT.SEQUENCIAL_ESPECIE_TITULO = ESP.SEQUENCIAL_ESPECIE_TITULO
                           AND ((:TODAS_EMPRESAS = 0 AND TIT.CODIGO_EMPRESA IN (SELECT NUMERO FROM VELTA.CLAUSULA_IN WHERE CHAVE = 1)) OR :TODAS_EMPRESAS = 1)
                           AND TIT.CODIGO_EMPRESA_LOCAL = DECODE(:EMPRESA_LOCAL, 0, TIT.CODIGO_EMPRESA_LOCAL, :EMPRESA_LOCAL)
                           AND TIT.SEQUENCIAL_TITULO_PAGAR > 0
                           AND TIT.CODIGO_EMPRESA IN (SELECT X.CODIGO_EMPRESA FROM VELTA.EMPRESAS_PERMITIDAS X)
                           AND EXISTS (SELECT 1 FROM VELTA_FIN.ESPECIE_TITULO_USUARIO EU WHERE EU.ID_ESPECIE_TITULO = ESP.SEQUENCIAL_ESPECIE_TITULO AND EU.USUARIO = :USUARIO)
                           AND TIT.ORIGEM IN (SELECT CARACTER FROM VELTA.CLAUSULA_IN WHERE CHAVE = 5)
                           AND ((VELTA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(TIT.SEQUENCIAL_TITULO_PAGAR, :DATA_BASE) = 0 AND (TIT.DATA_BAIXA >= :DATA_BASE + 1 OR TIT.DATA_BAIXA IS NULL))
                                OR VELTA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(TIT.SEQUENCIAL_TITULO_PAGAR, :DATA_BASE) > 0)
                           AND :PENDENTES = 'S'
                           /*APROVADOS(I)*/ AND :APROVACAO = 'A' AND TIT.SITUACAO_APROVACAO = 'A' /*APROVADOS(F)*/
                           /*PENDENTES(I)*/ AND :APROVACAO = 'N' AND TIT.SITUACAO_APROVACAO IN ('N','V','E') /*PENDENTES(F)*/
                           /*AMBOS(I)*/ AND :APROVACAO = 'T' AND TIT.SITUACAO_APROVACAO <> 'R' /*AMBOS(F)*/
                           /*CNPJ MATRIZ*/
                           AND NVL(FON.CGC_MATRIZ,'X') = DECODE(:MATRIZ,NULL,NVL(FON.CGC_MATRIZ,'X'),:MATRIZ)
                           /*FAVORECIDO1(I)*/ AND TIT.CODIGO_FORNECEDOR = FON.CODIGO_FORNECEDOR (+) /*FAVORECIDO1(F)*/
                           /*FAVORECIDO2(R) AND NVL(TIT.CODIGO_FAVORECIDO,TIT.CODIGO_FORNECEDOR) = FON.CODIGO_FORNECEDOR (+) FAVORECIDO2(R)*/
                           /*FORNECEDOR(I)*/ AND NVL(FON.CGC,'X') = DECODE(:FORNECEDOR, NULL, NVL(FON.CGC,'X'), :FORNECEDOR) /*FORNECEDOR(F)*/
                           /*BANCO(I)*/ AND NVL(TIT.CODIGO_BANCO,0) = DECODE(:BANCO, 0, NVL(TIT.CODIGO_BANCO,0), :BANCO) /*BANCO(F)*/
                           /*ESPECIE(I)*/ AND ESP.CODIGO_ESPECIE = DECODE(:ESPECIE, NULL, ESP.CODIGO_ESPECIE, '0', ESP.CODIGO_ESPECIE, :ESPECIE) /*ESPECIE(F)*/
                           /*INDICE(I)*/ AND TIT.CODIGO_INDICE = DECODE(:INDICE, 0, TIT.CODIGO_INDICE, :INDICE) /*INDICE(F)*/
                           /*VENCIMENTO(I)*/ AND TIT.DATA_VENCIMENTO >= :DATA_INICIAL AND TIT.DATA_VENCIMENTO < :DATA_FINAL + 1 AND TIT.DATA_EMISSAO < :DATA_BASE + 1 /*VENCIMENTO(F)*/
                           /*EMISSAO(I)*/ AND TIT.DATA_EMISSAO >= :DATA_INICIAL AND TIT.DATA_EMISSAO < :DATA_FINAL + 1 /*EMISSAO(F)*/
                        UNION ALL
                        /* TITULOS LIQUIDADOS - PAGAMENTOS DE FATURA */
                        SELECT /*LEITURA_TITULOS*/ 'L' TIPO,
                               DECODE(TIT.SITUACAO_APROVACAO,'A','APROVADOS','NÃO APROVADOS') APROVACAO,
                               TIT.CODIGO_EMPRESA,
                               ESP.CODIGO_ESPECIE ESPECIE,
                               TIT.NUMERO_TITULO,
                               TIT.DATA_EMISSAO,
                               TIT.DATA_VENCIMENTO,
                               TIT.DATA_VENCIMENTO_ORIGINAL,
                               TIT.SEQUENCIAL_TITULO_PAGAR CHAVE,
                               TIT.CODIGO_INDICE,
                               FON.RAZAO_SOCIAL || ' - ' || '(' || TO_CHAR(FON.CODIGO_FORNECEDOR, '00000000') || ' )' FAVORECIDO,
                               '(' || TO_CHAR(FON.CODIGO_FORNECEDOR, '00000000') || ' )' || ' - ' || FON.RAZAO_SOCIAL FAVORECIDOS,
                               TIT.VALOR VALORS,
                               PAG.CODIGO_TIPO_BAIXA TIPO_BAIXA,
                               TRUNC(PAG.DATA) DATA_LIQUIDACAO,
                               TRUNC(PAG.VALOR_BRUTO, 2) VALOR_BRUTO,
                               TRUNC(NVL(PAG.ACRESCIMO1,0) + NVL(PAG.ACRESCIMO2,0), 2) ACRESCIMO,
                               TRUNC(NVL(PAG.DESCONTO1,0) + NVL(PAG.DESCONTO2,0), 2) DESCONTO,
                               TRUNC(PAG.VALOR_LIQUIDO, 2) VALOR,
                               (SELECT DECODE(COUNT(*), 0, 0, 1)
                                  FROM VELTA_FIN.ITEM_PAGAMENTO_ELETRONICO IPE, VELTA_FIN.TITULO_PAGAR TITU
                                 WHERE IPE.SEQUENCIAL_TITULO_PAGAR = TITU.SEQUENCIAL_TITULO_PAGAR
                                   AND TITU.SEQUENCIAL_TITULO_PAGAR = TIT.SEQUENCIAL_TITULO_PAGAR
                                   AND IPE.RETORNO IS NOT NULL
                                   AND TITU.DATA_BAIXA IS NOT NULL) RETORNO,
                               SUBSTR(TRIM(TIT.OBSERVACAO||' / '||VELTA_FIN.PKG_CUSTO_TITULO_PAGAR.CONCATENA_OBSERVACAO(TIT.SEQUENCIAL_TITULO_PAGAR,0)),1,255) OBSERVACAO,
                               FON.CODIGO_CONTA_CONTABIL CODIGO_CONTA_FORNECEDOR,
                               FON.CODIGO_FORNECEDOR
                          FROM VELTA_FIN.TITULO_PAGAR TIT,
                               VELTA_MAT.FORNECEDOR FON,
                               VELTA_FIN.ESPECIE_TITULO ESP,
                               VELTA_FIN.PAGAMENTO_FATURA PAG,
                               VELTA_FIN.TIPO_BAIXA TB
                         WHERE TIT.SEQUENCIAL_TITULO_PAGAR = PAG.SEQUENCIAL_TITULO_PAGAR
                           AND PAG.CODIGO_TIPO_BAIXA = TB.CODIGO_TIPO_BAIXA
                           AND TIT.SEQUENCIAL_ESPECIE_TITULO = ESP.SEQUENCIAL_ESPECIE_TITULO
                           AND ((:TODAS_EMPRESAS = 0 AND TIT.CODIGO_EMPRESA IN (SELECT NUMERO FROM VELTA.CLAUSULA_IN WHERE CHAVE = 1)) OR :TODAS_EMPRESAS = 1)
                           AND TIT.CODIGO_EMPRESA_LOCAL = DECODE(:EMPRESA_LOCAL, 0, TIT.CODIGO_EMPRESA_LOCAL, :EMPRESA_LOCAL)
                           AND TIT.SEQUENCIAL_TITULO_PAGAR > 0
                           AND TIT.CODIGO_EMPRESA IN (SELECT X.CODIGO_EMPRESA FROM VELTA.EMPRESAS_PERMITIDAS X)
                           AND EXISTS (SELECT 1 FROM VELTA_FIN.ESPECIE_TITULO_USUARIO EU WHERE EU.ID_ESPECIE_TITULO = ESP.SEQUENCIAL_ESPECIE_TITULO AND EU.USUARIO = :USUARIO)
                           AND TIT.ORIGEM IN (SELECT CARACTER FROM VELTA.CLAUSULA_IN WHERE CHAVE = 5)
                           AND TIT.SITUACAO_APROVACAO = 'A'
                           AND TB.TIPO <> 'V'
                           AND :LIQUIDADOS = 'S'
                           /*CNPJ MATRIZ*/
                           AND NVL(FON.CGC_MATRIZ,'X') = DECODE(:MATRIZ,NULL,NVL(FON.CGC_MATRIZ,'X'),:MATRIZ)
                           /*FAVORECIDO1(I)*/ AND TIT.CODIGO_FORNECEDOR = FON.CODIGO_FORNECEDOR (+) /*FAVORECIDO1(F)*/
                           /*FAVORECIDO2(R) AND NVL(TIT.CODIGO_FAVORECIDO,TIT.CODIGO_FORNECEDOR) = FON.CODIGO_FORNECEDOR (+) FAVORECIDO2(R)*/
                           /*FORNECEDOR(I)*/ AND NVL(FON.CGC,'X') = DECODE(:FORNECEDOR, NULL, NVL(FON.CGC,'X'), :FORNECEDOR) /*FORNECEDOR(F)*/
                           /*BANCO(I)*/ AND NVL(TIT.CODIGO_BANCO,0) = DECODE(:BANCO, 0, NVL(TIT.CODIGO_BANCO,0), :BANCO) /*BANCO(F)*/
                           /*ESPECIE(I)*/ AND ESP.CODIGO_ESPECIE = DECODE(:ESPECIE, NULL, ESP.CODIGO_ESPECIE, '0', ESP.CODIGO_ESPECIE, :ESPECIE) /*ESPECIE(F)*/
                           /*INDICE(I)*/ AND TIT.CODIGO_INDICE = DECODE(:INDICE, 0, TIT.CODIGO_INDICE, :INDICE) /*INDICE(F)*/
                           /*VENCIMENTO(I)*/ AND TIT.DATA_VENCIMENTO >= :DATA_INICIAL AND TIT.DATA_VENCIMENTO < :DATA_FINAL + 1 AND PAG.DATA < :DATA_BASE + 1 AND TIT.DATA_EMISSAO < :DATA_BASE + 1 /*VENCIMENTO(F)*/
                           /*BAIXA(I)*/ AND PAG.DATA >= :DATA_INICIAL AND PAG.DATA < :DATA_FINAL + 1 /*BAIXA(F)*/
                           /*EMISSAO(I)*/ AND TIT.DATA_EMISSAO >= :DATA_INICIAL AND TIT.DATA_EMISSAO < :DATA_FINAL + 1 AND PAG.DATA < :DATA_BASE + 1 /*EMISSAO(F)*/
                        UNION ALL
                        /* TITULOS LIQUIDADOS - ABATIMENTOS */
                        SELECT /*LEITURA_TITULOS*/ 'L' TIPO,
                               DECODE(TIT.SITUACAO_APROVACAO,'A','APROVADOS','NÃO APROVADOS') APROVACAO,
                               TIT.CODIGO_EMPRESA,
                               ESP.CODIGO_ESPECIE ESPECIE,
                               TIT.NUMERO_TITULO,
                               TIT.DATA_EMISSAO,
                               TIT.DATA_VENCIMENTO,
                               TIT.DATA_VENCIMENTO_ORIGINAL,
                               TIT.SEQUENCIAL_TITULO_PAGAR CHAVE,
                               TIT.CODIGO_INDICE,
                               FON.RAZAO_SOCIAL || ' - ' || '(' || TO_CHAR(FON.CODIGO_FORNECEDOR, '00000000') || ' )' FAVORECIDO,
                               '(' || TO_CHAR(FON.CODIGO_FORNECEDOR, '00000000') || ' )' || ' - ' || FON.RAZAO_SOCIAL FAVORECIDOS,
                               TIT.ABATIMENTO VALORS,
                               0 TIPO_BAIXA,
                               TRUNC(TIT.DATA_EMISSAO) DATA_LIQUIDACAO,
                               TRUNC(TIT.ABATIMENTO, 2) VALOR_BRUTO,
                               TIT.TAXA_BOLETO ACRESCIMO,
                               0 DESCONTO,
                               TRUNC(TIT.ABATIMENTO, 2) VALOR,
                               (SELECT DECODE(COUNT(*), 0, 0, 1)
                                  FROM VELTA_FIN.ITEM_PAGAMENTO_ELETRONICO IPE, VELTA_FIN.TITULO_PAGAR TITU
                                 WHERE IPE.SEQUENCIAL_TITULO_PAGAR = TITU.SEQUENCIAL_TITULO_PAGAR
                                   AND TITU.SEQUENCIAL_TITULO_PAGAR = TIT.SEQUENCIAL_TITULO_PAGAR
                                   AND IPE.RETORNO IS NOT NULL
                                   AND TITU.DATA_BAIXA IS NOT NULL) RETORNO,
                               SUBSTR(TRIM(TIT.OBSERVACAO||' / '||VELTA_FIN.PKG_CUSTO_TITULO_PAGAR.CONCATENA_OBSERVACAO(TIT.SEQUENCIAL_TITULO_PAGAR,0)),1,255) OBSERVACAO,
                               FON.CODIGO_CONTA_CONTABIL CODIGO_CONTA_FORNECEDOR,
                               FON.CODIGO_FORNECEDOR
                          FROM VELTA_FIN.TITULO_PAGAR TIT,
                               VELTA_MAT.FORNECEDOR FON,
                               VELTA_FIN.ESPECIE_TITULO ESP
                         WHERE TIT.SEQUENCIAL_ESPECIE_TITULO = ESP.SEQUENCIAL_ESPECIE_TITULO
                           AND ((:TODAS_EMPRESAS = 0 AND TIT.CODIGO_EMPRESA IN (SELECT NUMERO FROM VELTA.CLAUSULA_IN WHERE CHAVE = 1)) OR :TODAS_EMPRESAS = 1)
                           AND TIT.CODIGO_EMPRESA_LOCAL = DECODE(:EMPRESA_LOCAL, 0, TIT.CODIGO_EMPRESA_LOCAL, :EMPRESA_LOCAL)
                           AND TIT.SEQUENCIAL_TITULO_PAGAR > 0
                           AND TIT.CODIGO_EMPRESA IN (SELECT X.CODIGO_EMPRESA FROM VELTA.EMPRESAS_PERMITIDAS X)
                           AND EXISTS (SELECT 1 FROM VELTA_FIN.ESPECIE_TITULO_USUARIO EU WHERE EU.ID_ESPECIE_TITULO = ESP.SEQUENCIAL_ESPECIE_TITULO AND EU.USUARIO = :USUARIO)
                           AND TIT.ORIGEM IN (SELECT CARACTER FROM VELTA.CLAUSULA_IN WHERE CHAVE = 5)
                           AND TIT.SITUACAO_APROVACAO = 'A'
                           AND TIT.ABATIMENTO > 0
                           AND :LIQUIDADOS = 'S'
                           /*CNPJ MATRIZ*/
                           AND NVL(FON.CGC_MATRIZ,'X') = DECODE(:MATRIZ,NULL,NVL(FON.CGC_MATRIZ,'X'),:MATRIZ)
                           /*FAVORECIDO1(I)*/ AND TIT.CODIGO_FORNECEDOR = FON.CODIGO_FORNECEDOR (+) /*FAVORECIDO1(F)*/
                           /*FAVORECIDO2(R) AND NVL(TIT.CODIGO_FAVORECIDO,TIT.CODIGO_FORNECEDOR) = FON.CODIGO_FORNECEDOR (+) FAVORECIDO2(R)*/
                           /*FORNECEDOR(I)*/ AND NVL(FON.CGC,'X') = DECODE(:FORNECEDOR, NULL, NVL(FON.CGC,'X'), :FORNECEDOR) /*FORNECEDOR(F)*/
                           /*BANCO(I)*/ AND NVL(TIT.CODIGO_BANCO,0) = DECODE(:BANCO, 0, NVL(TIT.CODIGO_BANCO,0), :BANCO) /*BANCO(F)*/
                           /*ESPECIE(I)*/ AND ESP.CODIGO_ESPECIE = DECODE(:ESPECIE, NULL, ESP.CODIGO_ESPECIE, '0', ESP.CODIGO_ESPECIE, :ESPECIE) /*ESPECIE(F)*/
                           /*INDICE(I)*/ AND TIT.CODIGO_INDICE = DECODE(:INDICE, 0, TIT.CODIGO_INDICE, :INDICE) /*INDICE(F)*/
                           /*VENCIMENTO(I)*/ AND TIT.DATA_EMISSAO >= :DATA_INICIAL AND TIT.DATA_EMISSAO < :DATA_FINAL + 1 AND TIT.DATA_EMISSAO < :DATA_BASE + 1 /*VENCIMENTO(F)*/
                           /*BAIXA(I)*/ AND TIT.DATA_EMISSAO >= :DATA_INICIAL AND TIT.DATA_EMISSAO < :DATA_FINAL + 1 /*BAIXA(F)*/
                           /*EMISSAO(I)*/ AND TIT.DATA_EMISSAO >= :DATA_INICIAL AND TIT.DATA_EMISSAO < :DATA_FINAL + 1 /*EMISSAO(F)*/
                       ) REL
                /*FILTROPAGFOR*/
                 ORDER BY REL.CHAVE, REL.TIPO DESC
               ) XX,
               VELTA_FIS.CONTA_CONTABIL CON
         WHERE XX.CODIGO_CONTA_FORNECEDOR = CON.CODIGO_CONTA_CONTABIL (+)
       ) TMP
 GROUP BY TMP.NUMERO_TITULO, TMP.TIPO, TMP.APROVACAO, TMP.CODIGO_EMPRESA, TMP.ESPECIE, TMP.DATA_EMISSAO,
          TMP.DATA_VENCIMENTO, TMP.DATA_VENCIMENTO_ORIGINAL, TMP.CHAVE, TMP.CODIGO_INDICE, TMP.FAVORECIDO,
          TMP.FAVORECIDOS, TMP.VALORS, TMP.TIPO_BAIXA, TMP.DATA_LIQUIDACAO, TMP.RETORNO, TMP.ATRASO,
          TMP.VALOR_TITULO, TMP.OBSERVACAO, TMP.CODIGO_CONTA_FORNECEDOR, TMP.CONTA_FORNECEDOR, TMP.CODIGO_FORNECEDOR
 ORDER BY %QUEBRA%, DATA_EMISSAO, ESPECIE, NUMERO_TITULO, CHAVE, TIPO DESC,
          DECODE(TIPO_BAIXA, 0, 1, 0), DATA_LIQUIDACAO, TIPO_BAIXA, VALOR
)SQL";

// Turns a raw literal into statement lines. The split yields an empty entry before the first line
// break and another after the last, and both are dropped: a text of break, A, break, B, break
// splits into "", "A", "B", "" and comes out as "A", "B". Without a break at each end, a line of
// real SQL would be lost. Reading the text as UTF-8 keeps accents such as the one in 'NÃO
// APROVADOS'.
QStringList linesOf(const char* text)
{
    QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    // The raw literal starts and ends with a line break.
    lines.removeFirst();
    lines.removeLast();
    return lines;
}

} // namespace

// The text each run starts from. A title can come out on several rows, and VALOR_TITULO and
// QTDE_TITULO are filled on the first of them only, so plain sums stay right: a title of 100 with
// a pending row and two payments shows 100 and 1 on the pending row and null on the others. An
// abatement row has the abatement in place of the title's value, which is why payments rank before
// it: a title of 100 paid 90 and abated 10 must take its 100 from the payment row.
const QStringList& masterStatement()
{
    // Built on the first call and kept for the life of the program; C++ runs this initialisation
    // once even when threads call together. Callers get a const reference, so replacements belong
    // in the query that was given the text. One made here would carry the choices of one run into
    // the next.
    static const QStringList lines = linesOf(kMaster);
    return lines;
}

// The columns that replace %QUEBRA%. The macro stands in five places, the PARTITION BY and ORDER
// BY of both ROW_NUMBER calls and the final ORDER BY, and all five need the same list, or the
// marked row of a title might not be the first one printed. The leading columns must also keep the
// rows of each group in ReportGroups.h together, since the totals break on a change of the group's
// column.
QString groupingColumns(Quebra quebra)
{
    switch (quebra) {
    case Quebra::Fornecedor:
        // The layout breaks on FAVORECIDOS, yet the sort uses FAVORECIDO. Both are built from the
        // supplier's name and code, so a supplier's rows come together either way, but FAVORECIDO
        // starts with the name and FAVORECIDOS with the code.
        return QStringLiteral("FAVORECIDO, APROVACAO, DATA_VENCIMENTO");
    case Quebra::Data:
        // DATA_VENCIMENTO leads because it is the column kDueDateGroups breaks on; approval state
        // and supplier only order the rows within a due date.
        return QStringLiteral("DATA_VENCIMENTO, APROVACAO, FAVORECIDO");
    case Quebra::ContaFornecedor:
        // The account comes first as the outer group of kSupplierGroups, with the supplier inside
        // it. The rest is the order of the supplier mode unchanged.
        return QStringLiteral("CONTA_FORNECEDOR, FAVORECIDO, APROVACAO, DATA_VENCIMENTO");
    }
    return {};
}

// The condition that takes the place of the FILTROPAGFOR marker. It brings its own WHERE because
// the marker directly follows the REL subquery. RETORNO is 1 or 0 on each row: on a liquidation
// row it is 1 when the title has a DATA_BAIXA and an electronic payment item with a return, on a
// pending row when it has no DATA_BAIXA and an item still without a return. A title with no item
// at all gets 0 and so passes NaoEnviados.
QString pagForFilter(PagFor pagFor)
{
    switch (pagFor) {
    case PagFor::Enviados:
        return QStringLiteral("WHERE RETORNO >= 1");
    case PagFor::NaoEnviados:
        return QStringLiteral("WHERE RETORNO = 0");
    case PagFor::Todos:
        break;
    }
    return {};
}

// Starts the statement afresh from the master text, so the sections, hint and sort columns of an
// earlier run do not carry over. It must come first: the later replacements and switches work on
// the text loaded here, and calling it again would undo them. In the master the period sections,
// and likewise the approval sections, are all live together, so the query is not ready to open
// until switchSections has chosen among them.
void prepareStatement(db::Query& query, Quebra quebra, PagFor pagFor)
{
    // Closed before its text changes, as runReport leaves the query open on the rows of the last
    // run.
    query.close();
    query.clearSql();
    query.setSql(masterStatement());
    // %QUEBRA% is no valid SQL, so it must be gone before the open. The names go in without a
    // qualifier and have to resolve inside the window functions as well as in the final ORDER BY.
    SubstituiTextoSQL(query, QStringLiteral("%QUEBRA%"), groupingColumns(quebra));
    const QString filter = pagForFilter(pagFor);
    if (!filter.isEmpty())
        SubstituiTextoSQL(query, QStringLiteral("/*FILTROPAGFOR*/"), filter);
}

// Turns the marker in the four branches that read the titles into an Oracle hint for a full scan.
// The hint changes how rows are fetched, not which rows qualify. It works only because the marker
// stands directly after SELECT, where Oracle looks for hints, and because TIT is the alias those
// branches give the table. Oracle ignores a hint with an unknown alias without an error, so
// renaming the alias would silently disable it. Call it after prepareStatement and before the
// open.
void readTitlesWhole(db::Query& query)
{
    SubstituiTextoSQL(query, QStringLiteral("/*LEITURA_TITULOS*/"), QStringLiteral("/*+ FULL(TIT) */"));
}

// Counts, in a single row, the titles in the table and those that fall in the period. TITULOS
// covers every company, since a full scan reads them all, while NO_PERIODO keeps to the permitted
// ones. Supplier, bank, species and the other filters are left out of the count. Both counts are
// scalar subqueries over DUAL, so a row comes back even when nothing matches, with 0 and not null
// in it.
QStringList titlesInPeriodStatement(Periodo periodo)
{
    // Baixa would count by due date too, but periodHoldsMostTitles returns before asking for this
    // statement in that case.
    const QString column = periodo == Periodo::Emissao ? QStringLiteral("DATA_EMISSAO") : QStringLiteral("DATA_VENCIMENTO");
    // The upper bound is the same as in the master: with a DATA_FINAL of 31 January, a title
    // stamped 31 January 15:00 comes before 1 February 00:00 and is counted. arg replaces both
    // occurrences of %1, so the two bounds test the same column.
    return {
        QStringLiteral("SELECT /* PRG# 4778 */"),
        QStringLiteral("       (SELECT COUNT(*) FROM VELTA_FIN.TITULO_PAGAR) TITULOS,"),
        QStringLiteral("       (SELECT COUNT(*)"),
        QStringLiteral("          FROM VELTA_FIN.TITULO_PAGAR TIT"),
        QStringLiteral("         WHERE TIT.CODIGO_EMPRESA IN (SELECT X.CODIGO_EMPRESA FROM VELTA.EMPRESAS_PERMITIDAS X)"),
        QStringLiteral("           AND TIT.%1 >= :DATA_INICIAL AND TIT.%1 < :DATA_FINAL + 1").arg(column),
        QStringLiteral("       ) NO_PERIODO"),
        QStringLiteral("  FROM DUAL"),
    };
}

// Decides on the full read from the two counts of titlesInPeriodStatement. The share is a fraction
// held as a pair, and the test inPeriod / titles >= first / second is multiplied out so that no
// integer division rounds it. If the share were 1 over 2, 50 of 100 titles would give 100 >= 100
// and pass, while 49 would give 98 and fail.
bool readsMostTitles(qint64 titles, qint64 inPeriod)
{
    // An empty table is answered first: without titles > 0 the comparison would be 0 >= 0 and ask
    // for a full read.
    return titles > 0 && inPeriod * kWholeTitlesShare.second >= titles * kWholeTitlesShare.first;
}

// Makes the conditions of the statement fit the filter. A live section has its condition between
// two closed comments, marked (I) and (F); in the switched-off form, as the master shows it at
// FAVORECIDO2(R), one comment spans the whole condition. Live sections are joined by AND, so one
// left on by mistake removes rows. The values themselves are bound by runReport, and sections and
// parameters have to agree.
void switchSections(db::Query& query, const PayablesFilter& filter)
{
    // The optional conditions are switched off first, and the calls below turn on only what the
    // filter needs. The payee and approval sections are not in this list because they are set
    // explicitly, on or off, further down.
    AlternaHints(query,
                 {QStringLiteral("FORNECEDOR"), QStringLiteral("BANCO"), QStringLiteral("ESPECIE"),
                  QStringLiteral("INDICE"), QStringLiteral("BAIXA"), QStringLiteral("EMISSAO"),
                  QStringLiteral("VENCIMENTO")},
                 false);

    const auto switchOn = [&query](const char* name, bool on) {
        if (on)
            AlternaHints(query, {QLatin1String(name)}, true);
    };
    // A blank supplier leaves the section off. That matters because the parameter is bound as
    // typed: spaces are not null to the DECODE, and a live section would compare them with the
    // CNPJ.
    switchOn("FORNECEDOR", !filter.fornecedor.trimmed().isEmpty());
    // Only "0" leaves the section off. An empty text or one such as "abc" turns it on, but
    // runReport binds codigoOuZero of it, which is 0, and the DECODE then compares the bank with
    // itself, so no title is lost.
    switchOn("BANCO", filter.banco.trimmed() != QLatin1String("0"));
    // Here "0" does turn the section on; its DECODE treats '0' like null, as no restriction.
    switchOn("ESPECIE", !filter.especie.trimmed().isEmpty());
    // Works like the bank, except that the column is compared without NVL. Leaving the section off
    // for "0" therefore also keeps a title whose index code is null, which would fail a comparison
    // with itself.
    switchOn("INDICE", filter.indice.trimmed() != QLatin1String("0"));

    // Exactly one of the three is turned on, as Periodo has a single value; two live period
    // sections would keep only what meets both. In the payment branches BAIXA tests the payment's
    // moment. The abatement branch has no payment and shows the issue date as its liquidation
    // date, so its BAIXA section tests that date.
    switchOn("BAIXA", filter.periodo == Periodo::Baixa);
    // Under EMISSAO and VENCIMENTO the payment branches also stop at the base date. With a base
    // date of 31 March, a payment of 2 April gives no liquidation row there, though it may under
    // BAIXA.
    switchOn("EMISSAO", filter.periodo == Periodo::Emissao);
    switchOn("VENCIMENTO", filter.periodo == Periodo::Vencimento);

    const bool payeeMode = filter.visualizaFornecedorFavorecido == 1;
    // The two sections are alternative joins to FORNECEDOR, so they are set as opposites. With
    // both off, nothing would tie a title to its supplier and it would pair with every supplier
    // row; with both on, a title with a different payee would find no supplier. For a title of
    // supplier 10 with payee 25, FAVORECIDO2 picks 25 and FAVORECIDO1 picks 10; without a payee
    // both pick 10.
    AlternaHints(query, {QStringLiteral("FAVORECIDO2")}, payeeMode);
    // The supplier and parent-company filters read the row joined here, so in payee mode a CNPJ is
    // compared with the payee's.
    AlternaHints(query, {QStringLiteral("FAVORECIDO1")}, !payeeMode);

    // Each approval section also tests :APROVACAO, so exactly one may stay live: two would ask the
    // parameter to equal two letters and remove the pending rows. The one kept has to match the
    // letter runReport binds, 'A', 'N' or 'T'. The sections stand in the pending branch alone; the
    // liquidation branches take only titles with SITUACAO_APROVACAO 'A', whatever the choice.
    AlternaHints(query, {QStringLiteral("APROVADOS")}, filter.aprovacao == Aprovacao::Aprovados);
    // This section concerns approval. The :PENDENTES parameter is a different thing: it comes from
    // the situation and admits or empties the whole pending branch.
    AlternaHints(query, {QStringLiteral("PENDENTES")}, filter.aprovacao == Aprovacao::Pendentes);
    // Ambos takes any code but 'R'. A title with a null code fails as well, because null <> 'R' is
    // not true in SQL.
    AlternaHints(query, {QStringLiteral("AMBOS")}, filter.aprovacao == Aprovacao::Ambos);
}

// The quotations of indices on a single date, captioned with code and description.
// Movimento_Indice is joined without an outer mark, so an index with no quotation on that date
// gives no row. The date is compared by equality, so the bound value must be the same moment as
// the stored one. ReportQueries first gives :Data a typed null, which equals nothing, so no rows
// come back until a date is bound. There is no ORDER BY, so the order of the rows is not fixed.
QStringList indexValuesStatement()
{
    return {
        QStringLiteral("Select /* PRG# 4778 */"),
        QStringLiteral("       I.Codigo_Indice ||' - '|| I.Descricao INDICE,"),
        QStringLiteral("       MI.Data DATA,"),
        QStringLiteral("       MI.Valor VALOR"),
        QStringLiteral("  From Velta_Fin.Indice I,"),
        QStringLiteral("       Velta_Fin.Movimento_Indice MI"),
        QStringLiteral(" Where I.Codigo_indice in (Select Numero From Velta.Clausula_in)"),
        QStringLiteral("   and I.codigo_indice <> 1"),
        QStringLiteral("   and MI.Codigo_Indice = I.Codigo_indice"),
        QStringLiteral("   and MI.Data = :Data"),
    };
}

// The column names in catalogue order, which has to agree with the SELECT list of the master. A
// place in this list is not a column position in the statement: the six parameter columns stand
// between QTDE_TITULO and BANCO_PAGFOR, so BANCO_PAGFOR is entry 28 here, counted from 0, but
// column 34 there. Values are therefore to be found by name.
QStringList namedOutputColumns()
{
    QStringList names;
    for (const ReportColumn& column : kReportColumns)
        names << QLatin1String(column.name);
    return names;
}

} // namespace payables
