-- Storage database of an account.

-- Keyed files (pictures, documents, station files), filled outside the program.
CREATE TABLE STORAGE (
    ID INTEGER NOT NULL,
    ACCOUNT INTEGER NOT NULL,
    -- file key, ending with the view and format
    "KEY" VARCHAR(255) NOT NULL,
    "VALUE" BLOB SUB_TYPE BINARY,
    CREATED_AT TIMESTAMP,
    UPDATED_AT TIMESTAMP,
    RETRIEVED_AT TIMESTAMP,
    HITS INTEGER,
    CONSTRAINT PK_STORAGE PRIMARY KEY (ID)
);
CREATE INDEX IDX_STORAGE_ACCOUNT ON STORAGE (ACCOUNT);
CREATE INDEX IDX_STORAGE_KEY ON STORAGE (ACCOUNT, "KEY");
CREATE GENERATOR GEN_STORAGE_ID;

-- Identifiers: the generator fills a missing or non-positive ID, an explicit
-- ID above the generator moves the generator up so later inserts never collide.
SET TERM ^ ;

CREATE TRIGGER STORAGE_BI FOR STORAGE
ACTIVE BEFORE INSERT POSITION 0
AS
DECLARE VARIABLE CUR BIGINT;
BEGIN
  IF (NEW.ID IS NULL OR NEW.ID <= 0) THEN
    NEW.ID = GEN_ID(GEN_STORAGE_ID, 1);
  ELSE
  BEGIN
    CUR = GEN_ID(GEN_STORAGE_ID, 0);
    IF (NEW.ID > CUR) THEN
      CUR = GEN_ID(GEN_STORAGE_ID, NEW.ID - CUR);
  END
END^

SET TERM ; ^
