-- The empty basket database every fund account's database and the history database start
-- from: the six tables and the five id counters (baskets, basket stocks, runs, run rows,
-- orders). The program never creates tables; it copies this file.
CREATE TABLE BasketMain (
    BasketID INTEGER PRIMARY KEY,
    FundAccount TEXT NOT NULL DEFAULT '',
    CreateDate INTEGER NOT NULL DEFAULT 0,
    BasketName TEXT NOT NULL DEFAULT '',
    Remark TEXT NOT NULL DEFAULT ''
);
CREATE INDEX BasketMainAccount ON BasketMain (FundAccount);

CREATE TABLE BasketDetail (
    BasketDetailID INTEGER PRIMARY KEY,
    BasketID INTEGER NOT NULL DEFAULT 0,
    StockCode TEXT NOT NULL DEFAULT '',
    StockName TEXT NOT NULL DEFAULT '',
    ExchangeType INTEGER NOT NULL DEFAULT 0,
    EntrustAmount INTEGER NOT NULL DEFAULT 0,
    Ratio INTEGER NOT NULL DEFAULT 0,
    EntrustBS INTEGER NOT NULL DEFAULT 1,
    AbsRatio REAL NOT NULL DEFAULT 0
);
CREATE INDEX BasketDetailBasket ON BasketDetail (BasketID);

CREATE TABLE BasketProcessMain (
    TradeID INTEGER NOT NULL,
    BasketName TEXT NOT NULL DEFAULT '',
    TradeDate INTEGER NOT NULL DEFAULT 0,
    TradeTime INTEGER NOT NULL DEFAULT 0,
    TradeEndTime INTEGER NOT NULL DEFAULT 0,
    FundAccount TEXT NOT NULL DEFAULT '',
    ValueProgress INTEGER NOT NULL DEFAULT 0,
    EntrustPercent INTEGER NOT NULL DEFAULT 0,
    TradeUnit TEXT NOT NULL DEFAULT '',
    PriceType INTEGER NOT NULL DEFAULT 0,
    PricePYUnit INTEGER NOT NULL DEFAULT 0,
    PricePY REAL NOT NULL DEFAULT 0,
    TradeType INTEGER NOT NULL DEFAULT 0,
    EntrustPiece INTEGER NOT NULL DEFAULT 0,
    EntrustBS INTEGER NOT NULL DEFAULT 0,
    EntrustCount INTEGER NOT NULL DEFAULT 0,
    BusinessBalance REAL NOT NULL DEFAULT 0,
    SellBalance REAL NOT NULL DEFAULT 0,
    PRIMARY KEY (TradeDate, TradeID)
);

CREATE TABLE BasketProcessDetail (
    ProcessID INTEGER NOT NULL,
    TradeID INTEGER NOT NULL DEFAULT 0,
    TradeDate INTEGER NOT NULL DEFAULT 0,
    BasketDetailID INTEGER NOT NULL DEFAULT 0,
    StockCode TEXT NOT NULL DEFAULT '',
    StockName TEXT NOT NULL DEFAULT '',
    ExchangeType INTEGER NOT NULL DEFAULT 0,
    Ratio INTEGER NOT NULL DEFAULT 0,
    AbsRatio REAL NOT NULL DEFAULT 0,
    PieceAmount INTEGER NOT NULL DEFAULT 0,
    NeedEntrustAmount INTEGER NOT NULL DEFAULT 0,
    BusinessAmount INTEGER NOT NULL DEFAULT 0,
    BusinessBalance REAL NOT NULL DEFAULT 0,
    WaitEntrustAmount INTEGER NOT NULL DEFAULT 0,
    UseHold INTEGER NOT NULL DEFAULT 0,
    SelectFlag INTEGER NOT NULL DEFAULT 0,
    TotalNeedEntrustAmount INTEGER NOT NULL DEFAULT 0,
    EntrustBS INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (TradeDate, ProcessID)
);
CREATE INDEX BasketProcessDetailRun ON BasketProcessDetail (TradeID);

CREATE TABLE BasketEntrustDetail (
    EntrustID INTEGER NOT NULL,
    TradeID INTEGER NOT NULL DEFAULT 0,
    TradeDate INTEGER NOT NULL DEFAULT 0,
    ProcessID INTEGER NOT NULL DEFAULT 0,
    TradeUnit TEXT NOT NULL DEFAULT '',
    EntrustNo TEXT NOT NULL DEFAULT '',
    StockCode TEXT NOT NULL DEFAULT '',
    StockName TEXT NOT NULL DEFAULT '',
    ExchangeType TEXT NOT NULL DEFAULT '',
    EntrustBS INTEGER NOT NULL DEFAULT 0,
    EntrustPrice REAL NOT NULL DEFAULT 0,
    EntrustAmount INTEGER NOT NULL DEFAULT 0,
    CancelAmount INTEGER NOT NULL DEFAULT 0,
    BusinessPrice REAL NOT NULL DEFAULT 0,
    BusinessAmount INTEGER NOT NULL DEFAULT 0,
    BusinessBalance REAL NOT NULL DEFAULT 0,
    EntrustStatus TEXT NOT NULL DEFAULT '',
    EntrustProp TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (TradeDate, EntrustID)
);
CREATE INDEX BasketEntrustDetailRun ON BasketEntrustDetail (TradeID);

CREATE TABLE TradeMaxNo (
    MaxType INTEGER PRIMARY KEY,
    MaxNo INTEGER NOT NULL DEFAULT 0
);
INSERT INTO TradeMaxNo (MaxType, MaxNo) VALUES (1001, 0), (1002, 0), (1003, 0), (1004, 0), (1005, 0);
