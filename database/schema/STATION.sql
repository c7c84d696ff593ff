-- STATION: the nursing stations' settings and their requests to the pharmacy.

CREATE TABLE tbNurseSetup (
    FIELD TEXT COLLATE HOSPTEXT, Value TEXT
);

CREATE TABLE tbNurseCommunicationFile (
    LineID INTEGER PRIMARY KEY AUTOINCREMENT,
    IDNum TEXT COLLATE HOSPTEXT, HospNum TEXT COLLATE HOSPTEXT, RevenueID TEXT COLLATE HOSPTEXT,
    ItemID TEXT COLLATE HOSPTEXT, Quantity REAL, RequestNum TEXT COLLATE HOSPTEXT,
    StationID TEXT COLLATE HOSPTEXT, DoctorID TEXT, DosageID TEXT, Frequency TEXT, Remarks TEXT,
    RequestDate TEXT, UserID TEXT, RecordStatus TEXT COLLATE HOSPTEXT, ChargeSlip TEXT, IssuedQty REAL,
    IssuedBy TEXT, IssuedDate TEXT
);
CREATE INDEX ixNurseCommPending ON tbNurseCommunicationFile (RevenueID, RecordStatus, StationID);
CREATE INDEX ixNurseCommPatient ON tbNurseCommunicationFile (IDNum, ItemID);
