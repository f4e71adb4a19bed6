-- One row per calendar day, shared by every account and never written by the
-- program: the financial plan takes its months and opening rows from it.
CREATE TABLE CALENDARIO (
    DATA DATE NOT NULL,
    CONSTRAINT PK_CALENDARIO PRIMARY KEY (DATA)
);

SET TERM ^ ;

EXECUTE BLOCK
AS
DECLARE D DATE = DATE '2000-01-01';
BEGIN
  WHILE (D <= DATE '2100-12-31') DO
  BEGIN
    INSERT INTO CALENDARIO (DATA) VALUES (:D);
    D = D + 1;
  END
END^

SET TERM ; ^
