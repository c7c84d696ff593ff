-- Transcribed prescription orders waiting at the pharmacy for a cash sale: two lines for ROSARIO DELA PAZ'
-- admission, the orders text beside them.
INSERT INTO tbInvPrescription (RequestNum, IdNum, RoomID, RevenueID, GenericCode, GenericName, Quantity, Dosage, Remarks, RequestBy, TransDate)
VALUES ('TR-0001', '2026000101', '201', 'PH', 'G001', 'PARACETAMOL', 10, 'Q6H', 'for fever', 'DR. CRUZ', '2026-12-12 09:00:00');
INSERT INTO tbInvPrescription (RequestNum, IdNum, RoomID, RevenueID, GenericCode, GenericName, Quantity, Dosage, Remarks, RequestBy, TransDate)
VALUES ('TR-0002', '2026000101', '201', 'PH', 'G002', 'AMOXICILLIN', 6, 'TID', 'after meals', 'DR. CRUZ', '2026-12-12 09:00:00');
INSERT INTO tbInvPrescriptionOrders (IdNum, Orders) VALUES ('2026000101', 'Paracetamol 500mg every 6 hours for fever; amoxicillin 500mg three times a day for 2 days.');
