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

-- Unit-dose orders of the stations: one line per ordered item; RecordStatus 'R' = discontinued by the station.
CREATE TABLE tbNurseUnitDose (
    LineID INTEGER PRIMARY KEY AUTOINCREMENT,
    IDNum TEXT COLLATE HOSPTEXT, DrugCode TEXT COLLATE HOSPTEXT, DosageID TEXT, Quantity REAL,
    Amount DECIMAL(19,4), Remark TEXT, StationID TEXT COLLATE HOSPTEXT, OrderDate TEXT,
    RecordStatus TEXT COLLATE HOSPTEXT
);
CREATE INDEX ixNurseUnitDosePatient ON tbNurseUnitDose (IDNum, RecordStatus);
CREATE INDEX ixNurseCommRequestDate ON tbNurseCommunicationFile (RequestDate);

-- Discharge notices of the stations to a department (RevenueID 'PH' = the pharmacy).
CREATE TABLE tbNurseDischargeNotice (
    NoticeID INTEGER PRIMARY KEY AUTOINCREMENT, IDNum TEXT COLLATE HOSPTEXT NOT NULL,
    RevenueID TEXT COLLATE HOSPTEXT NOT NULL, NoticeDate TEXT, OrderedDate TEXT, DischargeNurse TEXT, Remarks TEXT
);
CREATE INDEX ixNurseDischargeNotice ON tbNurseDischargeNotice (RevenueID, IDNum);
CREATE INDEX ixNurseDischargeNoticeId ON tbNurseDischargeNotice (IDNum);

-- Take-home medicines ordered for a patient; RecordStatus 'P' once fully issued, 'X' cancelled.
CREATE TABLE tbNurseHomeMeds (
    LineID INTEGER PRIMARY KEY AUTOINCREMENT, IdNum TEXT COLLATE HOSPTEXT, HospNum TEXT COLLATE HOSPTEXT,
    ItemID TEXT COLLATE HOSPTEXT, Quantity REAL, StationID TEXT COLLATE HOSPTEXT, DoctorID TEXT COLLATE HOSPTEXT,
    RequestDate TEXT, ReferenceNum TEXT COLLATE HOSPTEXT, RecordStatus TEXT COLLATE HOSPTEXT
);
CREATE INDEX ixNurseHomeMedsPatient ON tbNurseHomeMeds (IdNum, ItemID);
-- Out-patient refill orders are request lines marked isRefill; QtyDispensed is what was refilled so far.
ALTER TABLE tbNurseCommunicationFile ADD COLUMN isRefill INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbNurseCommunicationFile ADD COLUMN QtyDispensed REAL;
-- Request lines still waiting for a department, by patient: what the console's monitors poll and its
-- request lists show. It holds every column the open-line test and the lists read (station, time, stat
-- frequency), so neither visits the table itself.
CREATE INDEX ixNurseCommOpen ON tbNurseCommunicationFile (RevenueID, IDNum, ChargeSlip, RecordStatus, IssuedDate,
    isRefill, StationID, RequestDate, Frequency) WHERE IssuedDate IS NULL;
-- What the pharmacy's request window reads of a line: a generic request, the barcode the item must be
-- scanned against, the station's amount, the target location; and what serving stamps on it: the slip
-- that issued it (ReferenceNum) and when it was saved.
ALTER TABLE tbNurseCommunicationFile ADD COLUMN IsGeneric INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbNurseCommunicationFile ADD COLUMN Barcode TEXT;
ALTER TABLE tbNurseCommunicationFile ADD COLUMN Amount DECIMAL(19,4);
ALTER TABLE tbNurseCommunicationFile ADD COLUMN TargetLocationID TEXT;
ALTER TABLE tbNurseCommunicationFile ADD COLUMN ReferenceNum TEXT COLLATE HOSPTEXT;
ALTER TABLE tbNurseCommunicationFile ADD COLUMN SavedDate TEXT;
CREATE INDEX ixNurseCommStation ON tbNurseCommunicationFile (IDNum, StationID) WHERE IssuedDate IS NULL;
-- What the pharmacy's take-home window reads of a line (its request number, dosage, remarks, requesting
-- nurse, barcode, target location, the station's amount) and what serving writes: the quantity issued
-- so far and who cancelled it.
ALTER TABLE tbNurseHomeMeds ADD COLUMN RequestNum TEXT COLLATE HOSPTEXT;
ALTER TABLE tbNurseHomeMeds ADD COLUMN DosageID TEXT;
ALTER TABLE tbNurseHomeMeds ADD COLUMN Remarks TEXT;
ALTER TABLE tbNurseHomeMeds ADD COLUMN UserID TEXT;
ALTER TABLE tbNurseHomeMeds ADD COLUMN Barcode TEXT;
ALTER TABLE tbNurseHomeMeds ADD COLUMN TargetLocationID TEXT;
ALTER TABLE tbNurseHomeMeds ADD COLUMN Amount DECIMAL(19,4);
ALTER TABLE tbNurseHomeMeds ADD COLUMN QtyIssued REAL;
ALTER TABLE tbNurseHomeMeds ADD COLUMN CancelledBy TEXT;
-- Open request lines per department and patient, kept by the triggers below on every write of the
-- stations and the pharmacy, so that the console's in-patient count reads one row per patient
-- instead of every open line. A line is open exactly as the monitors' test says.
CREATE TABLE IF NOT EXISTS tbNurseCommOpenLines (
    RevenueID TEXT COLLATE HOSPTEXT NOT NULL, IDNum TEXT COLLATE HOSPTEXT NOT NULL, OpenLines INTEGER NOT NULL,
    PRIMARY KEY (RevenueID, IDNum)
);
CREATE TRIGGER IF NOT EXISTS trNurseCommOpenInsert AFTER INSERT ON tbNurseCommunicationFile
WHEN NEW.RevenueID IS NOT NULL AND NEW.IDNum IS NOT NULL AND NEW.IssuedDate IS NULL
    AND COALESCE(NEW.ChargeSlip, '') = '' AND COALESCE(NEW.RecordStatus, '') NOT IN ('X', 'C')
    AND COALESCE(NEW.isRefill, 0) = 0
BEGIN
    INSERT INTO tbNurseCommOpenLines (RevenueID, IDNum, OpenLines) VALUES (NEW.RevenueID, NEW.IDNum, 1)
        ON CONFLICT (RevenueID, IDNum) DO UPDATE SET OpenLines = OpenLines + 1;
END;
CREATE TRIGGER IF NOT EXISTS trNurseCommOpenDelete AFTER DELETE ON tbNurseCommunicationFile
WHEN OLD.RevenueID IS NOT NULL AND OLD.IDNum IS NOT NULL AND OLD.IssuedDate IS NULL
    AND COALESCE(OLD.ChargeSlip, '') = '' AND COALESCE(OLD.RecordStatus, '') NOT IN ('X', 'C')
    AND COALESCE(OLD.isRefill, 0) = 0
BEGIN
    UPDATE tbNurseCommOpenLines SET OpenLines = OpenLines - 1 WHERE RevenueID = OLD.RevenueID AND IDNum = OLD.IDNum;
    DELETE FROM tbNurseCommOpenLines WHERE RevenueID = OLD.RevenueID AND IDNum = OLD.IDNum AND OpenLines <= 0;
END;
-- An update that touches what makes a line open: out as the old line, in as the new one.
CREATE TRIGGER IF NOT EXISTS trNurseCommOpenUpdateOld
AFTER UPDATE OF RevenueID, IDNum, IssuedDate, ChargeSlip, RecordStatus, isRefill ON tbNurseCommunicationFile
WHEN OLD.RevenueID IS NOT NULL AND OLD.IDNum IS NOT NULL AND OLD.IssuedDate IS NULL
    AND COALESCE(OLD.ChargeSlip, '') = '' AND COALESCE(OLD.RecordStatus, '') NOT IN ('X', 'C')
    AND COALESCE(OLD.isRefill, 0) = 0
BEGIN
    UPDATE tbNurseCommOpenLines SET OpenLines = OpenLines - 1 WHERE RevenueID = OLD.RevenueID AND IDNum = OLD.IDNum;
    DELETE FROM tbNurseCommOpenLines WHERE RevenueID = OLD.RevenueID AND IDNum = OLD.IDNum AND OpenLines <= 0;
END;
CREATE TRIGGER IF NOT EXISTS trNurseCommOpenUpdateNew
AFTER UPDATE OF RevenueID, IDNum, IssuedDate, ChargeSlip, RecordStatus, isRefill ON tbNurseCommunicationFile
WHEN NEW.RevenueID IS NOT NULL AND NEW.IDNum IS NOT NULL AND NEW.IssuedDate IS NULL
    AND COALESCE(NEW.ChargeSlip, '') = '' AND COALESCE(NEW.RecordStatus, '') NOT IN ('X', 'C')
    AND COALESCE(NEW.isRefill, 0) = 0
BEGIN
    INSERT INTO tbNurseCommOpenLines (RevenueID, IDNum, OpenLines) VALUES (NEW.RevenueID, NEW.IDNum, 1)
        ON CONFLICT (RevenueID, IDNum) DO UPDATE SET OpenLines = OpenLines + 1;
END;
