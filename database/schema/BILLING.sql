-- BILLING: the cashier's side.

CREATE TABLE tbHospitalInfo (
    ActivateCashierRegularVATDeduction TEXT
);

CREATE TABLE tbCashCreditAdvise (
    AdviseNo TEXT COLLATE HOSPTEXT, ORNumber TEXT COLLATE HOSPTEXT, Amount DECIMAL(19,4)
);

CREATE TABLE tbCashCommunication (
    RefNum TEXT COLLATE HOSPTEXT, RecordStatus TEXT
);

CREATE TABLE tbBillingDiscount (
    LineID INTEGER PRIMARY KEY AUTOINCREMENT, PatientType TEXT, IDNum TEXT COLLATE HOSPTEXT, HospNum TEXT,
    RefNum TEXT COLLATE HOSPTEXT, RevenueID TEXT, ItemID TEXT, Quantity REAL, Amount DECIMAL(19,4),
    UserID TEXT, RoomID TEXT, DrCr TEXT, ARCode TEXT, RequestDocID TEXT, TransDate TEXT
);
