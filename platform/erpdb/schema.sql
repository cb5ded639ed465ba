-- The ERP's database objects that the payables reports use, as the embedded
-- database keeps them: one SQLite file per Oracle schema, attached under the
-- schema's name (VELTA, VELTA_FIN, VELTA_FIS, VELTA_MAT, VELTA_VEN).
--
-- Conventions of every table below:
--   * Declared types are Oracle's (NUMBER, NUMBER(p,s), VARCHAR2(n), CHAR(1),
--     DATE, BLOB): the driver reads them to know what kind a column delivers.
--   * DATE columns hold REAL days since 30/12/1899, the time of day as the
--     fraction (45000.5 is 15/03/2023 12:00).
--   * An empty text is stored as NULL, as Oracle does; no column holds ''.
--   * Foreign keys are declared where parent and child live in the same
--     schema (SQLite cannot check across attached files); references to
--     another schema are named in a comment and kept by the programs.
--
-- The session-private tables (Oracle global temporary tables) VELTA.CLAUSULA_IN
-- and velta.velta_session are not here: they are created in each connection's
-- temp schema when the database is opened (see ErpDatabase.cpp).

------------------------------------------------------------------------------
-- VELTA: accounts, permissions, parameters, error messages
------------------------------------------------------------------------------

-- Login accounts of the database. The password is never stored: SENHA_HASH
-- is its yescrypt hash in crypt(3) form ('$y$...', salt and cost included) and
-- SALT repeats the setting it was made with. Accounts of older databases hold
-- a random salt and SHA-256(salt || password) in hexadecimal until their next
-- logon, which rewrites them in the new form.
CREATE TABLE VELTA.USUARIO_BANCO (
    USUARIO         VARCHAR2(30)  NOT NULL PRIMARY KEY,  -- upper case
    NOME            VARCHAR2(60),
    SALT            VARCHAR2(64)  NOT NULL,
    SENHA_HASH      VARCHAR2(128) NOT NULL,
    ATIVO           CHAR(1)       DEFAULT 'S' NOT NULL CHECK (ATIVO IN ('S', 'N'))
);

-- Password-protected roles (SET ROLE ... IDENTIFIED BY ...), hashed like the accounts.
CREATE TABLE VELTA.PAPEL_BANCO (
    PAPEL           VARCHAR2(30)  NOT NULL PRIMARY KEY,  -- 'VELTA_USER'
    SALT            VARCHAR2(64)  NOT NULL,
    SENHA_HASH      VARCHAR2(128) NOT NULL
);

-- Roles an account holds from its logon on, without SET ROLE. 'DBA' is the
-- administrator's: every right on every object. What the other roles may
-- read and write is listed in Grants.cpp; a login without a role here gets
-- its rights from the roles it sets (VELTA_USER).
CREATE TABLE VELTA.PAPEL_USUARIO (
    USUARIO         VARCHAR2(30)  NOT NULL,  -- -> USUARIO_BANCO
    PAPEL           VARCHAR2(30)  NOT NULL,
    PRIMARY KEY (USUARIO, PAPEL)
);

-- Companies each database user may see (-> VELTA_FIS.EMPRESA).
CREATE TABLE VELTA.EMPRESA_USUARIO (
    USUARIO         VARCHAR2(30)  NOT NULL,
    CODIGO_EMPRESA  NUMBER(4)     NOT NULL,
    PRIMARY KEY (USUARIO, CODIGO_EMPRESA)
);

-- The companies of the session's user: what the statements read as
-- VELTA.EMPRESAS_PERMITIDAS. ORA_USER() is registered on every connection.
CREATE VIEW VELTA.EMPRESAS_PERMITIDAS AS
    SELECT CODIGO_EMPRESA
      FROM EMPRESA_USUARIO
     WHERE USUARIO = ORA_USER();

-- System parameters, one value per name. VISUALIZA_FORNECEDOR_FAVORECIDO
-- ('1' or '0') feeds velta.visualiza_fornecedor_favorecid.
CREATE TABLE VELTA.PARAMETRO_SISTEMA (
    NOME_PARAMETRO  VARCHAR2(60)   NOT NULL PRIMARY KEY,
    VALOR           VARCHAR2(4000),
    DESCRICAO       VARCHAR2(200)
);

INSERT INTO VELTA.PARAMETRO_SISTEMA (NOME_PARAMETRO, VALOR, DESCRICAO) VALUES
    ('VISUALIZA_FORNECEDOR_FAVORECIDO', '0',
     'Relatórios de títulos mostram o favorecido (1) ou o fornecedor (0)');

-- Messages that velta.pkg_erro.mensagem_erro shows for Oracle errors, keyed by
-- the error's code as it leads the raw message ('ORA-00001').
CREATE TABLE VELTA.MENSAGEM_ERRO (
    CODIGO_ERRO     VARCHAR2(9)    NOT NULL PRIMARY KEY,
    MENSAGEM        VARCHAR2(4000) NOT NULL
);

INSERT INTO VELTA.MENSAGEM_ERRO (CODIGO_ERRO, MENSAGEM) VALUES
    ('ORA-00001', 'Já existe um registro com estes dados. Verifique as informações e tente novamente.'),
    ('ORA-01400', 'Um campo obrigatório não foi preenchido. Verifique as informações e tente novamente.'),
    ('ORA-01722', 'Um valor informado não é um número válido. Verifique as informações e tente novamente.'),
    ('ORA-00942', 'Uma tabela ou visão necessária não existe ou não está acessível para o seu usuário. Contate o suporte.'),
    ('ORA-02291', 'O registro faz referência a um cadastro que não existe. Verifique as informações e tente novamente.'),
    ('ORA-02292', 'O registro não pode ser excluído porque há outros registros que dependem dele.'),
    ('ORA-01843', 'A data informada não é válida: o mês não existe. Informe a data no formato DD/MM/AAAA.'),
    ('ORA-01847', 'A data informada não é válida: o dia não existe no mês. Informe a data no formato DD/MM/AAAA.'),
    ('ORA-01858', 'A data informada não é válida: há letras onde se esperava um número. Informe a data no formato DD/MM/AAAA.'),
    ('ORA-01979', 'A senha de acesso do sistema ao banco de dados não confere. Contate o administrador do sistema.'),
    ('ORA-01017', 'Usuário ou senha do banco de dados inválidos.'),
    ('ORA-12154', 'Não foi possível localizar o banco de dados configurado. Contate o administrador do sistema.'),
    ('ORA-01919', 'O perfil de acesso do sistema não existe no banco de dados. Contate o administrador do sistema.'),
    ('ORA-02290', 'Um valor informado não é permitido para este campo. Verifique as informações e tente novamente.'),
    ('ORA-00054', 'O registro está sendo alterado por outro usuário. Aguarde alguns instantes e tente novamente.'),
    ('ORA-01031', 'Seu usuário não tem permissão para esta operação. Contate o administrador do sistema.'),
    ('ORA-01578', 'O banco de dados está danificado. Contate o administrador do sistema para restaurar uma cópia de segurança.');

------------------------------------------------------------------------------
-- VELTA_FIS: companies, ledger accounts, accounting inconsistencies
------------------------------------------------------------------------------

-- Companies and their branches. A branch names its head office in
-- CODIGO_EMPRESA_MATRIZ; a head office leaves it NULL.
CREATE TABLE VELTA_FIS.EMPRESA (
    CODIGO_EMPRESA         NUMBER(4)     NOT NULL PRIMARY KEY,
    RAZAO_SOCIAL           VARCHAR2(60)  NOT NULL,
    NOME_FANTASIA          VARCHAR2(40),
    CGC                    VARCHAR2(14)  NOT NULL UNIQUE,  -- CNPJ, digits only
    CODIGO_EMPRESA_MATRIZ  NUMBER(4)     REFERENCES EMPRESA (CODIGO_EMPRESA),
    CIDADE                 VARCHAR2(40),
    UF                     CHAR(2),
    LOGOTIPO               BLOB                            -- PNG image
);

-- Chart of accounts. Analytic accounts ('A') take postings; synthetic ones
-- ('S') only group them.
CREATE TABLE VELTA_FIS.CONTA_CONTABIL (
    CODIGO_CONTA_CONTABIL  VARCHAR2(20)  NOT NULL PRIMARY KEY,  -- '2.1.1.01.0001'
    DESCRICAO              VARCHAR2(60)  NOT NULL,
    TIPO                   CHAR(1)       DEFAULT 'A' NOT NULL CHECK (TIPO IN ('A', 'S'))
);

-- Inconsistencies of a failed online accounting posting, written by
-- VELTA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia and listed by the
-- error window.
CREATE TABLE VELTA_FIS.INCONSISTENCIA_CONTABILIZACAO (
    CODIGO_EMPRESA  NUMBER(4),                  -- -> VELTA_FIS.EMPRESA
    DATA            DATE           NOT NULL,
    CHAVE           NUMBER,                     -- key of the document posted
    ESPECIE         VARCHAR2(20),
    DOCUMENTO       VARCHAR2(30),
    DESCRICAO_ERRO  VARCHAR2(4000) NOT NULL,
    USUARIO         VARCHAR2(30)
);

CREATE INDEX VELTA_FIS.IX_INCONSISTENCIA_DATA ON INCONSISTENCIA_CONTABILIZACAO (DATA, ESPECIE);

------------------------------------------------------------------------------
-- VELTA_VEN: entities (the people and firms behind suppliers and customers)
------------------------------------------------------------------------------

CREATE TABLE VELTA_VEN.ENTIDADE (
    ID_ENTIDADE     NUMBER(10)    NOT NULL PRIMARY KEY,
    NOME            VARCHAR2(60)  NOT NULL,
    TIPO_PESSOA     CHAR(1)       DEFAULT 'J' NOT NULL CHECK (TIPO_PESSOA IN ('F', 'J')),
    CNPJ_CPF        VARCHAR2(14),
    CIDADE          VARCHAR2(40),
    UF              CHAR(2)
);

------------------------------------------------------------------------------
-- VELTA_MAT: suppliers
------------------------------------------------------------------------------

-- A supplier's CGC is its CNPJ (digits only). A supplier belonging to a
-- group names the group's head office CNPJ in CGC_MATRIZ; the head office
-- names itself. The bank columns are where the supplier wants to be paid.
CREATE TABLE VELTA_MAT.FORNECEDOR (
    CODIGO_FORNECEDOR          NUMBER(8)     NOT NULL PRIMARY KEY,
    RAZAO_SOCIAL               VARCHAR2(60)  NOT NULL,
    NOME_FANTASIA              VARCHAR2(40),
    CGC                        VARCHAR2(14)  NOT NULL UNIQUE,
    CGC_MATRIZ                 VARCHAR2(14),
    ID_ENTIDADE                NUMBER(10)    NOT NULL,  -- -> VELTA_VEN.ENTIDADE
    CODIGO_CONTA_CONTABIL      VARCHAR2(20),            -- -> VELTA_FIS.CONTA_CONTABIL
    CODIGO_BANCO               NUMBER(3),               -- -> VELTA_FIN.BANCO
    CODIGO_AGENCIA             VARCHAR2(5),
    DIGITO_AGENCIA             VARCHAR2(1),
    CONTA_CORRENTE_FORNECEDOR  VARCHAR2(15),
    DIGITO_CONTA_CORRENTE      VARCHAR2(2)
);

CREATE INDEX VELTA_MAT.IX_FORNECEDOR_CGC_MATRIZ ON FORNECEDOR (CGC_MATRIZ);
CREATE INDEX VELTA_MAT.IX_FORNECEDOR_ENTIDADE ON FORNECEDOR (ID_ENTIDADE);

------------------------------------------------------------------------------
-- VELTA_FIN: payables
------------------------------------------------------------------------------

CREATE TABLE VELTA_FIN.BANCO (
    CODIGO_BANCO    NUMBER(3)     NOT NULL PRIMARY KEY,  -- the FEBRABAN code
    NOME            VARCHAR2(40)  NOT NULL
);

-- The companies' own bank accounts, from which titles are paid.
CREATE TABLE VELTA_FIN.CONTA_BANCARIA (
    SEQUENCIAL_CONTA_BANCARIA  NUMBER(10)    NOT NULL PRIMARY KEY,
    CODIGO_EMPRESA             NUMBER(4)     NOT NULL,  -- -> VELTA_FIS.EMPRESA
    CODIGO_BANCO               NUMBER(3)     NOT NULL REFERENCES BANCO (CODIGO_BANCO),
    CODIGO_AGENCIA             VARCHAR2(5)   NOT NULL,
    CONTA_CORRENTE             VARCHAR2(15)  NOT NULL,
    DIGITO_CONTA_CORRENTE      VARCHAR2(2),
    UNIQUE (CODIGO_BANCO, CODIGO_AGENCIA, CONTA_CORRENTE)
);

-- Kinds of titles (Duplicata, Nota Fiscal, Boleto, ...).
CREATE TABLE VELTA_FIN.ESPECIE_TITULO (
    SEQUENCIAL_ESPECIE_TITULO  NUMBER(6)     NOT NULL PRIMARY KEY,
    CODIGO_ESPECIE             VARCHAR2(5)   NOT NULL UNIQUE,
    DESCRICAO                  VARCHAR2(40)  NOT NULL
);

-- Which database users may work with which species.
CREATE TABLE VELTA_FIN.ESPECIE_TITULO_USUARIO (
    ID_ESPECIE_TITULO  NUMBER(6)     NOT NULL REFERENCES ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO),
    USUARIO            VARCHAR2(30)  NOT NULL,  -- upper case
    PRIMARY KEY (ID_ESPECIE_TITULO, USUARIO)
);

-- Monetary indexes. Index 1 is the Real itself: titles in index 1 are never
-- corrected.
CREATE TABLE VELTA_FIN.INDICE (
    CODIGO_INDICE   NUMBER(4)     NOT NULL PRIMARY KEY,
    DESCRICAO       VARCHAR2(40)  NOT NULL,
    SIGLA           VARCHAR2(10)
);

INSERT INTO VELTA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, SIGLA) VALUES (1, 'REAL', 'R$');

-- Daily quotations of an index. A title in an index is corrected by the ratio
-- of the quotation at the date of interest to the one at its due date.
CREATE TABLE VELTA_FIN.MOVIMENTO_INDICE (
    CODIGO_INDICE   NUMBER(4)     NOT NULL REFERENCES INDICE (CODIGO_INDICE),
    DATA            DATE          NOT NULL,
    VALOR           NUMBER(18,8)  NOT NULL CHECK (VALOR > 0),
    PRIMARY KEY (CODIGO_INDICE, DATA)
);

-- How a payment settles a title. TIPO: 'N' normal payment, 'D' return of
-- goods, 'V' settlement by offset (a credit of the supplier against the
-- invoice): it settles the title but moves no money, so the report does not
-- list it as a liquidation.
CREATE TABLE VELTA_FIN.TIPO_BAIXA (
    CODIGO_TIPO_BAIXA  NUMBER(3)     NOT NULL PRIMARY KEY,
    DESCRICAO          VARCHAR2(40)  NOT NULL,
    TIPO               CHAR(1)       NOT NULL CHECK (TIPO IN ('N', 'D', 'V'))
);

-- Accounts-payable titles.
--   SITUACAO_APROVACAO: 'A' approved, 'N' not yet approved, 'V' awaiting a
--     second approval, 'E' in approval by e-mail, 'R' rejected.
--   ORIGEM: 'A' advance, 'T' contract, 'O' conversion, 'L' payroll,
--     'M' goods received (entry invoice), 'D' other, 'P' forecast.
--   CODIGO_FORNECEDOR / CODIGO_FAVORECIDO -> VELTA_MAT.FORNECEDOR (the payee,
--     when someone other than the supplier receives the money). Titles of
--     converted data may name suppliers that no longer exist.
--   VALOR is the face value; ABATIMENTO a reduction agreed at issue;
--   TAXA_BOLETO the bank slip fee. Late payment costs PERCENTUAL_JUROS_DIA
--   per day and PERCENTUAL_MULTA once; paying up to DATA_LIMITE_DESCONTO
--   earns VALOR_DESCONTO.
--   DATA_BAIXA is the date the title was fully settled, NULL while open.
CREATE TABLE VELTA_FIN.TITULO_PAGAR (
    SEQUENCIAL_TITULO_PAGAR    NUMBER(10)     NOT NULL PRIMARY KEY,
    CODIGO_EMPRESA             NUMBER(4)      NOT NULL,  -- -> VELTA_FIS.EMPRESA
    CODIGO_EMPRESA_LOCAL       NUMBER(4)      NOT NULL,  -- -> VELTA_FIS.EMPRESA
    SEQUENCIAL_ESPECIE_TITULO  NUMBER(6)      NOT NULL REFERENCES ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO),
    NUMERO_TITULO              VARCHAR2(20)   NOT NULL,
    CODIGO_FORNECEDOR          NUMBER(8)      NOT NULL,
    CODIGO_FAVORECIDO          NUMBER(8),
    DATA_EMISSAO               DATE           NOT NULL,
    DATA_VENCIMENTO            DATE           NOT NULL,
    DATA_VENCIMENTO_ORIGINAL   DATE           NOT NULL,
    DATA_BAIXA                 DATE,
    VALOR                      NUMBER(15,2)   NOT NULL CHECK (VALOR > 0),
    ABATIMENTO                 NUMBER(15,2)   DEFAULT 0 NOT NULL CHECK (ABATIMENTO >= 0),
    TAXA_BOLETO                NUMBER(15,2)   DEFAULT 0 NOT NULL CHECK (TAXA_BOLETO >= 0),
    PERCENTUAL_JUROS_DIA       NUMBER(7,4)    DEFAULT 0 NOT NULL,
    PERCENTUAL_MULTA           NUMBER(7,4)    DEFAULT 0 NOT NULL,
    VALOR_DESCONTO             NUMBER(15,2)   DEFAULT 0 NOT NULL,
    DATA_LIMITE_DESCONTO       DATE,
    CODIGO_INDICE              NUMBER(4)      DEFAULT 1 NOT NULL REFERENCES INDICE (CODIGO_INDICE),
    CODIGO_BANCO               NUMBER(3)      REFERENCES BANCO (CODIGO_BANCO),
    SITUACAO_APROVACAO         CHAR(1)        DEFAULT 'N' NOT NULL
                               CHECK (SITUACAO_APROVACAO IN ('A', 'N', 'V', 'E', 'R')),
    ORIGEM                     CHAR(1)        NOT NULL
                               CHECK (ORIGEM IN ('A', 'T', 'O', 'L', 'M', 'D', 'P')),
    OBSERVACAO                 VARCHAR2(2000),
    CHECK (ABATIMENTO <= VALOR),
    CHECK (DATA_VENCIMENTO >= DATA_EMISSAO)
);

-- The report selects by company and one of the three dates, and joins the
-- party and the species.
CREATE INDEX VELTA_FIN.IX_TITULO_PAGAR_EMP_VENC ON TITULO_PAGAR (CODIGO_EMPRESA, DATA_VENCIMENTO);
CREATE INDEX VELTA_FIN.IX_TITULO_PAGAR_EMP_EMIS ON TITULO_PAGAR (CODIGO_EMPRESA, DATA_EMISSAO);
CREATE INDEX VELTA_FIN.IX_TITULO_PAGAR_FORNECEDOR ON TITULO_PAGAR (CODIGO_FORNECEDOR);
CREATE INDEX VELTA_FIN.IX_TITULO_PAGAR_FAVORECIDO ON TITULO_PAGAR (CODIGO_FAVORECIDO);
CREATE INDEX VELTA_FIN.IX_TITULO_PAGAR_ESPECIE ON TITULO_PAGAR (SEQUENCIAL_ESPECIE_TITULO);

-- Payments of a title. VALOR_BRUTO is the principal settled; ACRESCIMO1 is
-- interest and ACRESCIMO2 the fine paid on top; DESCONTO1 and DESCONTO2 the
-- discounts taken; VALOR_LIQUIDO = VALOR_BRUTO + additions - discounts, the
-- money that left the bank.
CREATE TABLE VELTA_FIN.PAGAMENTO_TITULO (
    SEQUENCIAL_PAGAMENTO_TITULO  NUMBER(10)    NOT NULL PRIMARY KEY,
    SEQUENCIAL_TITULO_PAGAR      NUMBER(10)    NOT NULL REFERENCES TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR),
    DATA                         DATE          NOT NULL,
    CODIGO_TIPO_BAIXA            NUMBER(3)     NOT NULL REFERENCES TIPO_BAIXA (CODIGO_TIPO_BAIXA),
    VALOR_BRUTO                  NUMBER(15,2)  NOT NULL CHECK (VALOR_BRUTO > 0),
    ACRESCIMO1                   NUMBER(15,2),
    ACRESCIMO2                   NUMBER(15,2),
    DESCONTO1                    NUMBER(15,2),
    DESCONTO2                    NUMBER(15,2),
    VALOR_LIQUIDO                NUMBER(15,2)  NOT NULL
);

CREATE INDEX VELTA_FIN.IX_PAGAMENTO_TITULO_TITULO ON PAGAMENTO_TITULO (SEQUENCIAL_TITULO_PAGAR, DATA);

-- Payments of titles gathered in one invoice (fatura): one row per title
-- settled by the invoice payment, valued like PAGAMENTO_TITULO.
CREATE TABLE VELTA_FIN.PAGAMENTO_FATURA (
    SEQUENCIAL_PAGAMENTO_FATURA  NUMBER(10)    NOT NULL PRIMARY KEY,
    SEQUENCIAL_FATURA            NUMBER(10)    NOT NULL,
    SEQUENCIAL_TITULO_PAGAR      NUMBER(10)    NOT NULL REFERENCES TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR),
    DATA                         DATE          NOT NULL,
    CODIGO_TIPO_BAIXA            NUMBER(3)     NOT NULL REFERENCES TIPO_BAIXA (CODIGO_TIPO_BAIXA),
    VALOR_BRUTO                  NUMBER(15,2)  NOT NULL CHECK (VALOR_BRUTO > 0),
    ACRESCIMO1                   NUMBER(15,2),
    ACRESCIMO2                   NUMBER(15,2),
    DESCONTO1                    NUMBER(15,2),
    DESCONTO2                    NUMBER(15,2),
    VALOR_LIQUIDO                NUMBER(15,2)  NOT NULL
);

CREATE INDEX VELTA_FIN.IX_PAGAMENTO_FATURA_TITULO ON PAGAMENTO_FATURA (SEQUENCIAL_TITULO_PAGAR, DATA);
CREATE INDEX VELTA_FIN.IX_PAGAMENTO_FATURA_FATURA ON PAGAMENTO_FATURA (SEQUENCIAL_FATURA);

-- Items of electronic payment files sent to the banks (PagFor). RETORNO is
-- the bank's answer code, NULL until the return file has been read.
CREATE TABLE VELTA_FIN.ITEM_PAGAMENTO_ELETRONICO (
    SEQUENCIAL_ITEM_PAGAMENTO  NUMBER(10)    NOT NULL PRIMARY KEY,
    SEQUENCIAL_TITULO_PAGAR    NUMBER(10)    NOT NULL REFERENCES TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR),
    CODIGO_BANCO               NUMBER(3)     NOT NULL REFERENCES BANCO (CODIGO_BANCO),
    DATA_ENVIO                 DATE          NOT NULL,
    RETORNO                    VARCHAR2(2),
    DATA_RETORNO               DATE
);

CREATE INDEX VELTA_FIN.IX_ITEM_PAGTO_ELETR_TITULO ON ITEM_PAGAMENTO_ELETRONICO (SEQUENCIAL_TITULO_PAGAR);

-- How a title is to be paid: one row per payment mode, each through a bank.
-- MODALIDADE: '01' credit in account, '03' DOC/TED, '31' bank slip.
CREATE TABLE VELTA_FIN.TITULO_PAGAR_MODALIDADE (
    SEQUENCIAL_TITULO_PAGAR  NUMBER(10)    NOT NULL REFERENCES TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR),
    SEQUENCIAL_MODALIDADE    NUMBER(3)     NOT NULL,
    MODALIDADE               VARCHAR2(2)   NOT NULL,
    CODIGO_BANCO             NUMBER(3)     NOT NULL REFERENCES BANCO (CODIGO_BANCO),
    PRIMARY KEY (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_MODALIDADE)
);

-- Cost apportionment of a title over cost centres, each line with its remark.
CREATE TABLE VELTA_FIN.CUSTO_TITULO_PAGAR (
    SEQUENCIAL_TITULO_PAGAR  NUMBER(10)    NOT NULL REFERENCES TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR),
    SEQUENCIAL_CUSTO         NUMBER(3)     NOT NULL,
    CENTRO_CUSTO             VARCHAR2(10)  NOT NULL,
    VALOR                    NUMBER(15,2)  NOT NULL,
    OBSERVACAO               VARCHAR2(255),
    PRIMARY KEY (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_CUSTO)
);
