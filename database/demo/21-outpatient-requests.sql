-- Out-patient and emergency-room requests waiting at the pharmacy: a clinic's request for a patient whose
-- company pays the out-patient price (a generic line, a tablet and an IV set at a fixed charge), and an
-- emergency-room request of saline and an MDRP-priced tablet.
INSERT INTO BUILD_FILE.tbCoStation (StationID, Station, Status) VALUES ('21', 'OUT-PATIENT CLINIC', 'A');

INSERT INTO PATIENT_DATA.tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate, Address, SeniorCitizen)
VALUES ('H2101', 'DELA CRUZ', 'MARIA', 'P', 'F', '1952-03-14', 'Seaview', 1);
INSERT INTO PATIENT_DATA.tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate, Address, SeniorCitizen)
VALUES ('H2102', 'RAMOS', 'JOEL', 'S', 'M', '1998-11-02', 'Hillcrest', 0);

INSERT INTO PATIENT_DATA.tbOutPatient (IDNum, HospNum, AccountNum, AdmDate, ERNum, PatientType, DoctorID)
VALUES ('521001B', 'H2101', 'C002', '2026-12-12 13:05:00', 0, 'O', 'D002');
INSERT INTO PATIENT_DATA.tbOutPatient (IDNum, HospNum, AccountNum, AdmDate, ERNum, PatientType, DoctorID)
VALUES ('521002B', 'H2102', NULL, '2026-12-12 14:20:00', 1, 'E', 'D001');

INSERT INTO STATION.tbNurseCommunicationFile (IDNum, HospNum, RevenueID, ItemID, IsGeneric, Quantity, RequestNum,
    StationID, DoctorID, DosageID, Frequency, Remarks, RequestDate, UserID, RecordStatus)
VALUES ('521001B', 'H2101', 'PH', 'G002', 1, 21, 'R2101', '21', 'D003', '', 'TID', 'any brand in stock',
    '2026-12-12 13:30:00', 'N21', 'R');
INSERT INTO STATION.tbNurseCommunicationFile (IDNum, HospNum, RevenueID, ItemID, IsGeneric, Quantity, RequestNum,
    StationID, DoctorID, DosageID, Frequency, Remarks, RequestDate, UserID, RecordStatus)
VALUES ('521001B', 'H2101', 'PH', '10001', 0, 10, 'R2101', '21', 'D003', '', 'Q6H', 'for fever',
    '2026-12-12 13:30:00', 'N21', 'R');
INSERT INTO STATION.tbNurseCommunicationFile (IDNum, HospNum, RevenueID, ItemID, IsGeneric, Quantity, RequestNum,
    StationID, DoctorID, DosageID, Frequency, Remarks, RequestDate, UserID, RecordStatus)
VALUES ('521001B', 'H2101', 'PH', '20002', 0, 1, 'R2101', '21', 'D003', '', 'STAT', '',
    '2026-12-12 13:30:00', 'N21', 'R');

INSERT INTO STATION.tbNurseCommunicationFile (IDNum, HospNum, RevenueID, ItemID, IsGeneric, Quantity, RequestNum,
    StationID, DoctorID, DosageID, Frequency, Remarks, RequestDate, UserID, RecordStatus)
VALUES ('521002B', 'H2102', 'PH', '10004', 0, 2, 'R2102', '03', 'D001', '', 'STAT', 'dehydration',
    '2026-12-12 14:35:00', 'N03', 'R');
INSERT INTO STATION.tbNurseCommunicationFile (IDNum, HospNum, RevenueID, ItemID, IsGeneric, Quantity, RequestNum,
    StationID, DoctorID, DosageID, Frequency, Remarks, RequestDate, UserID, RecordStatus)
VALUES ('521002B', 'H2102', 'PH', '10006', 0, 10, 'R2102', '03', 'D001', '', 'OD', '',
    '2026-12-12 14:35:00', 'N03', 'R');
