-- BUILD_FILE: the hospital's reference tables.

CREATE TABLE tbCoCompany (
    AccountNum TEXT COLLATE HOSPTEXT PRIMARY KEY, Company TEXT COLLATE HOSPTEXT, Class TEXT,
    CreditLimit DECIMAL(19,4), Status TEXT DEFAULT 'A', OutPrice INTEGER DEFAULT 0
);

-- Dosage frequencies: the code typed on a line, its wording, and the doses a day.
CREATE TABLE tbCoDosage (
    DosageID TEXT COLLATE HOSPTEXT PRIMARY KEY, Dosage TEXT, Frequency TEXT
);

CREATE TABLE tbCoRoom (
    RoomID TEXT COLLATE HOSPTEXT PRIMARY KEY, RoomClassID TEXT, StationID TEXT COLLATE HOSPTEXT
);

CREATE TABLE tbCoDoctor (
    DoctorID TEXT COLLATE HOSPTEXT PRIMARY KEY, LastName TEXT COLLATE HOSPTEXT, FirstName TEXT,
    MiddleName TEXT, LicenseNo TEXT, S2Number TEXT, S2Expiry TEXT, Status TEXT DEFAULT 'A'
);

CREATE TABLE tbCoBusinessClass (
    Code TEXT COLLATE HOSPTEXT PRIMARY KEY, Description TEXT COLLATE HOSPTEXT, isMedicine INTEGER DEFAULT 0
);

CREATE TABLE tbCoStation (
    StationID TEXT COLLATE HOSPTEXT PRIMARY KEY, Station TEXT COLLATE HOSPTEXT, Status TEXT DEFAULT 'A'
);

-- Pictures kept for a key: a doctor's signature is IDKey = the doctor's code, FieldName = 'Doctor Sign'.
CREATE TABLE tbdbimage (
    IDKey TEXT COLLATE HOSPTEXT NOT NULL, FieldName TEXT COLLATE HOSPTEXT NOT NULL, DbImage BLOB,
    PRIMARY KEY (IDKey, FieldName)
);

-- Executive packages and Torvena membership of patients.
CREATE TABLE tbCoPatientPackage (
    IDNum TEXT COLLATE HOSPTEXT PRIMARY KEY, Package TEXT
);
CREATE TABLE tbCoTorvenaPatient (
    IDNum TEXT COLLATE HOSPTEXT PRIMARY KEY, Torvena INTEGER DEFAULT 0
);

-- The mark-up of a room's class under socialized pricing.
ALTER TABLE tbCoRoom ADD COLUMN MarkUp REAL DEFAULT 0;

-- Revenue codes; the discount kinds are those of group 'D' (the cashier's list and the pharmacy's list),
-- named "<code>-<name>" on screen. The rate and whether it charges at cost come per revenue.
CREATE TABLE tbCoRevenueCode (
    RevenueID TEXT COLLATE HOSPTEXT PRIMARY KEY, ItemName TEXT COLLATE HOSPTEXT, LGRP TEXT COLLATE HOSPTEXT,
    CashierActive TEXT COLLATE HOSPTEXT, PHActive TEXT COLLATE HOSPTEXT, RecordStatus TEXT COLLATE HOSPTEXT
);
CREATE TABLE tbCoDiscountRates (
    DiscountCode TEXT COLLATE HOSPTEXT NOT NULL, RevenueID TEXT COLLATE HOSPTEXT NOT NULL, Rate REAL,
    ChargeAtCost INTEGER DEFAULT 0, PRIMARY KEY (DiscountCode, RevenueID)
);
